#pragma once
// The user's session: the login record, the session id, the session check and the version check.

#include <QDate>
#include <QString>

class DbConnection;
struct Session;

namespace SessionService {
// Next session number of the day: one more than the highest that any user holds now, 1 when none.
// Returns -1 when the query failed.
int GenerateCD(DbConnection& conn, const QDate& today);
// "SES" + yymmdd + the number as four digits.
QString IdReg(DbConnection& conn, const QDate& today);
// Fills xMac, xKomputer, xIp and xSession, writes the login record and the user's session in one
// transaction. Returns false (and leaves the server's message in conn.lastError()) on failure.
bool LogLogin(DbConnection& conn, Session& ses);
// Whether the user still holds the session. A failed query counts as held (the check tries again).
// How long each statement of the session watch waits for the server before its connection is cut
// (the watch runs on the window's thread: an idle window freezes no longer than this).
inline constexpr int kWatchAnswerMs = 3000;
bool SessionHeld(DbConnection& conn, const Session& ses);
// Once a clerk has signed in: the server node's upkeep of the work rows runs on this node (a
// cluster switches an event made through another node off here) and the work tables have their
// room. Nothing the clerk could act on: false when the server refused it (its text in
// conn.lastError(), which the caller logs).
bool PrepareNode(DbConnection& conn);
// True when the server's version parameter is greater than the running one, compared as text.
bool NewerVersion(const QString& serverVersion, const QString& runningVersion);
}  // namespace SessionService
