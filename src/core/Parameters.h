#pragma once
// LoadParameter: the set_app rows into the parameter globals of the session.

class DbConnection;
struct Session;

// Reads every set_app row; a key matches exactly (case-sensitive, untrimmed); the last row
// of a key wins; a key no row holds keeps its earlier value. Returns false when the query failed.
bool LoadParameter(DbConnection& conn, Session& ses);
bool LoadParameter();  // on KoneksiUtama into session()
