#include "cards/FingerStore.h"

#include <QObject>

#include "cards/CardCommon.h"
#include "core/DataEvents.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"

namespace FingerStore {
namespace {

struct Cache {
  bool valid = false;
  Gallery g;
  quint64 nextGeneration = 1;
  int loads = 0;
  bool listening = false;
};

Cache& cache() {
  static Cache c;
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
  if (rekening.isEmpty()) return ServiceOutcome::refuse(QStringLiteral("Kode belum diisi!"), QStringLiteral("txtKode"));
  const ServiceOutcome r = runTransaction(conn, [&]() -> ServiceOutcome {
    if (!conn.Execute(QStringLiteral("DELETE FROM data_tabungan_finger WHERE finger_kode = ?"), {rekening}))
      return ServiceOutcome::serverError(conn.lastError());
    if (!conn.Execute(QStringLiteral("INSERT INTO data_tabungan_finger (finger_kode, finger_file) VALUES (?, ?)"),
                      {rekening, templ}))
      return ServiceOutcome::serverError(conn.lastError());
    return {};
  });
  if (r.ok()) {
    invalidate();
    DataEvents::announce(Cards::Kind::Fingerprints, rekening);
  }
  return r;
}

bool gallery(DbConnection& conn, Gallery* out, QString* error) {
  Cache& c = cache();
  if (!c.valid) {
    DbRecordSource rs;
    if (!rs.Open(QStringLiteral("SELECT finger_kode, finger_file FROM data_tabungan_finger"), conn)) {
      if (error) *error = rs.lastError();
      return false;
    }
    Gallery g;
    g.kode.reserve(rs.Count());
    g.templates.reserve(rs.Count());
    for (; !rs.AtEnd(); rs.MoveNext()) {
      g.kode << rs.text(QStringLiteral("finger_kode"));
      g.templates << rs.Value(QStringLiteral("finger_file")).toByteArray();
    }
    g.generation = c.nextGeneration++;
    c.g = std::move(g);
    c.valid = true;
    ++c.loads;
  }
  *out = c.g;
  return true;
}

void invalidate() { cache().valid = false; }

int loads() { return cache().loads; }

std::optional<QByteArray>& held() {
  static std::optional<QByteArray> h;
  return h;
}

}  // namespace FingerStore
