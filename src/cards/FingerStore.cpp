/*
 * Writes an account's fingerprint template and serves the whole set of stored templates from one
 * program-wide cache. gallery() reads a server-side stamp on every call. It rereads all templates
 * only when the cache is invalid or the stamp differs from the one kept. setTemplate() and any
 * announced fingerprint change mark the cache invalid. held() keeps one template in memory for the
 * program's run.
 */
#include "cards/FingerStore.h"

#include <QObject>

#include "cards/CardCommon.h"
#include "core/DataEvents.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"

namespace FingerStore {
namespace {

// nextGeneration only grows, so each reread gets a generation no earlier gallery had, and 0 is
// never handed out.
struct Cache {
  bool valid = false;
  Gallery g;
  QString stamp;  // the stored templates' stamp when they were read
  quint64 nextGeneration = 1;
  int loads = 0;
  bool listening = false;
};

Cache& cache() {
  static Cache c;
  // The connection to DataEvents is made once, on first use. The lambda has no receiver object, so
  // the connection lasts for the program's life.
  if (!c.listening) {
    c.listening = true;
    QObject::connect(&DataEvents::instance(), &DataEvents::changed, [](const QString& kind, const QString&) {
      if (kind == Cards::Kind::Fingerprints) invalidate();
    });
  }
  return c;
}

}  // namespace

ServiceOutcome setTemplate(DbConnection& conn, const QString& rekening, const QByteArray& templ) {
  // The check runs before any statement, so an empty account writes nothing; the second value
  // names the field that is missing.
  if (rekening.isEmpty()) return ServiceOutcome::refuse(QStringLiteral("Kode belum diisi!"), QStringLiteral("txtKode"));
  const ServiceOutcome r = runTransaction(conn, [&]() -> ServiceOutcome {
    // Deleting before inserting removes any earlier rows for the account, so only the new row
    // remains.
    if (!conn.Execute(QStringLiteral("DELETE FROM data_tabungan_finger WHERE finger_kode = ?"), {rekening}))
      return ServiceOutcome::serverError(conn.lastError());
    if (!conn.Execute(QStringLiteral("INSERT INTO data_tabungan_finger (finger_kode, finger_file) VALUES (?, ?)"),
                      {rekening, templ}))
      return ServiceOutcome::serverError(conn.lastError());
    return {};
  });
  if (r.ok()) {
    // The local cache is dropped before the announcement, so the next gallery() on this desk
    // rereads the templates.
    invalidate();
    DataEvents::announce(Cards::Kind::Fingerprints, rekening);
  }
  return r;
}

Result<Gallery> gallery(DbConnection& conn) {
  Cache& c = cache();
  // One row read before each use: a template enrolled or deleted at another desk (or by any other
  // writer) gives the stamp a new value, and the gallery is read again.
  QString stamp;
  {
    DbRecordSource rs;
    if (!rs.Open(QStringLiteral("SELECT COALESCE((SELECT versi_nilai FROM data_tabungan_finger_versi "
                                "WHERE versi_id = 1), 0) AS versi"),
                 conn))
      return Result<Gallery>::failure(rs.lastError());
    stamp = rs.text(QStringLiteral("versi"));
  }
  if (!c.valid || stamp != c.stamp) {
    DbRecordSource rs;
    if (!rs.Open(QStringLiteral("SELECT finger_kode, finger_file FROM data_tabungan_finger"), conn))
      return Result<Gallery>::failure(rs.lastError());
    Gallery g;
    g.kode.reserve(rs.Count());
    g.templates.reserve(rs.Count());
    for (; !rs.AtEnd(); rs.MoveNext()) {
      g.kode << rs.text(QStringLiteral("finger_kode"));
      g.templates << rs.Value(QStringLiteral("finger_file")).toByteArray();
    }
    g.generation = c.nextGeneration++;
    c.g = std::move(g);
    c.stamp = stamp;  // read before the templates: a change in between is seen next time
    c.valid = true;
    ++c.loads;
  }
  // The cached gallery is returned by value. A failed stamp read or template read returns before
  // the cache is touched.
  return c.g;
}

Result<bool> isStored(DbConnection& conn, const QString& kode, const QByteArray& templ) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT finger_file FROM data_tabungan_finger WHERE finger_kode = ?"), conn, {kode}))
    return Result<bool>::failure(rs.lastError());
  // The result is false both when the account has no row and when its stored bytes differ from
  // `templ`.
  return !rs.AtEnd() && rs.Value(QStringLiteral("finger_file")).toByteArray() == templ;
}

void invalidate() { cache().valid = false; }

int loads() { return cache().loads; }

std::optional<QByteArray>& held() {
  static std::optional<QByteArray> h;
  return h;
}

ServiceOutcome holdAndStore(DbConnection& conn, const QString& rekening, const QByteArray& templ) {
  // The template is held before the store is tried, so it stays held even when setTemplate refuses
  // or fails.
  held() = templ;
  return setTemplate(conn, rekening, templ);
}

}  // namespace FingerStore
