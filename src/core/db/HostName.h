#pragma once
// A server named by a host name is looked up by the system's resolver before a connection can be
// made, and that look-up has no bound of its own (a name server beyond a cut network keeps it
// waiting for its own timeouts, ten seconds and more). A look that must end within its bound (the
// watch's look-ups, the identity read) asks here first: the name is resolved on a thread of its own
// and waited for at most `ms`; a name not resolved by then counts as a server not reached this time.
// One resolution of a name runs at a time: while one still waits for the resolver, the next ask
// does not start another and gets "not reached".

#include <QString>
#include <functional>

namespace HostName {
// Whether `host` (empty, "localhost" or an address: at once) resolves within `ms` milliseconds.
bool answers(const QString& host, int ms);
// For tests: resolves names in place of the system's resolver (the function may take its time).
void setResolverForTests(std::function<bool(const QString& host)> resolve);
}  // namespace HostName
