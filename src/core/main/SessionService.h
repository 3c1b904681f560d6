#pragma once
// The user's session: the login record, the session id, the session check and the version check.

#include <QDate>
#include <QDeadlineTimer>
#include <QString>

#include "core/db/DbConnection.h"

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
// How long each statement of the session check waits for the server before its connection is cut.
inline constexpr int kWatchAnswerMs = 3000;
bool SessionHeld(DbConnection& conn, const Session& ses);
// The main window's session watch, off the window's thread (EntryWatch's round): the same check on
// a connection of its own, opened with `args` (openForLook: a cluster node catches up first), all
// of it by `deadline` and each statement within kWatchAnswerMs. False only when the server said the
// clerk `alias` no longer holds `session`; a session it could not read counts as held.
bool SessionHeld(const DbConnection::OpenArgs& args, const QString& alias, const QString& session,
                 QDeadlineTimer deadline);
// Once a clerk has signed in: the server node's upkeep of the work rows runs on this node (a
// cluster switches an event made through another node off here) and the work tables have their
// room. Nothing the clerk could act on: false when the server refused it (its text in
// conn.lastError(), which the caller logs).
bool PrepareNode(DbConnection& conn);
// True when the server's version parameter is greater than the running one, compared as text.
bool NewerVersion(const QString& serverVersion, const QString& runningVersion);
}  // namespace SessionService
