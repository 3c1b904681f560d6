#include "fees/FeeRun.h"

#include <algorithm>

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/DataEvents.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/PostingEntry.h"

Money FeeUnit::total() const {
  Money t;
  for (const auto& [spp, makan] : potongan) t += spp + makan;
  return t;
}

namespace FeeRun {

namespace {
ServiceOutcome failed(const QString& text) { return ServiceOutcome::serverError(text); }
std::function<void()> g_beforeLock;
}  // namespace

void setBeforeLockForTests(std::function<void()> hook) { g_beforeLock = std::move(hook); }

ServiceOutcome acquireLock(DbConnection& conn, qint64 heldFor) {
  if (conn.isClusterNode()) return {};
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT IS_USED_LOCK(?) IN (CONNECTION_ID(), ?) AS mine"), conn, {kLockName, heldFor}))
    return failed(rs.lastError());
  if (rs.integer(QStringLiteral("mine")) == 1) return {};
  if (!rs.Open(QStringLiteral("SELECT GET_LOCK(?, 0) AS ok"), conn, {kLockName})) return failed(rs.lastError());
  if (rs.integer(QStringLiteral("ok")) != 1) return ServiceOutcome::refuse(kLockHeld);
  return {};
}

void releaseLock(DbConnection& conn) {
  // a dropped connection's lock went with its session: nothing to let go, no connection to open
  if (conn.isClusterNode() || !conn.isOpen() || conn.isDropped()) return;
  conn.Execute(QStringLiteral("DO RELEASE_LOCK(?)"), {kLockName});
}

ServiceOutcome loadBills(DbConnection& conn, std::vector<FeeBillRow>* rows) {
  rows->clear();
  LongWork work(conn, kPreviewBoundSeconds);
  if (!conn.Execute(QStringLiteral("CALL TarikTagihanSPP()"))) return failed(conn.lastError());
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT *, tagihan_potong_spp+tagihan_potong_makan as JumlahPot, "
                              "tagihan_saldo_tabungan-(tagihan_potong_spp+tagihan_potong_makan) as SaldoAkhir "
                              "FROM temp_spp_tagihan "
                              "WHERE tagihan_jumlah>0 AND tagihan_potong_tab>0 ORDER BY tagihan_id"),
               conn))
    return failed(rs.lastError());
  for (; !rs.AtEnd(); rs.MoveNext()) {
    FeeBillRow r;
    r.periode = rs.text(QStringLiteral("tagihan_periode"));
    r.rekening = rs.text(QStringLiteral("tagihan_rekening"));
    r.nasabah = rs.text(QStringLiteral("tagihan_nasabah"));
    r.nama = rs.text(QStringLiteral("tagihan_nama"));
    r.kelas = rs.text(QStringLiteral("tagihan_kelas"));
    r.saldo = rs.money(QStringLiteral("tagihan_saldo_tabungan"));
    r.spp = rs.money(QStringLiteral("tagihan_spp"));
    r.makan = rs.money(QStringLiteral("tagihan_makan"));
    r.jumlah = rs.money(QStringLiteral("tagihan_jumlah"));
    r.potTab = rs.money(QStringLiteral("tagihan_potong_tab"));
    r.potSpp = rs.money(QStringLiteral("tagihan_potong_spp"));
    r.potMakan = rs.money(QStringLiteral("tagihan_potong_makan"));
    r.jumlahPot = rs.money(QStringLiteral("JumlahPot"));
    r.saldoAkhir = rs.money(QStringLiteral("SaldoAkhir"));
    rows->push_back(r);
  }
  return {};
}

ServiceOutcome checkAccounts(DbConnection& conn, const QString& rekSekolah, const QString& rekMakan) {
  if (rekSekolah.trimmed().isEmpty() || rekMakan.trimmed().isEmpty()) return ServiceOutcome::refuse(kRekeningBelum);
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT COUNT(DISTINCT tab_rekening) AS n FROM data_tabungan_master "
                              "WHERE tab_rekening IN (?, ?)"),
               conn, {rekSekolah, rekMakan}))
    return failed(rs.lastError());
  const int want = rekSekolah == rekMakan ? 1 : 2;
  if (rs.integer(QStringLiteral("n")) != want) return ServiceOutcome::refuse(kRekeningBelum);
  return {};
}

std::vector<FeeUnit> units(const std::vector<FeeBillRow>& rows) {
  std::vector<FeeUnit> out;
  QHash<QString, size_t> at;  // a student's unit in `out`
  for (const FeeBillRow& r : rows) {
    // only amounts above 0 are posted (whole rupiah, as the list shows them)
    const Money spp = r.potSpp.isNegative() ? Money() : Money::fromRupiah(r.potSpp.roundedRupiah());
    const Money makan = r.potMakan.isNegative() ? Money() : Money::fromRupiah(r.potMakan.roundedRupiah());
    if (spp.isZero() && makan.isZero()) continue;
    auto it = at.constFind(r.rekening);
    if (it == at.constEnd()) {
      it = at.insert(r.rekening, out.size());
      out.push_back({r.rekening, r.nasabah, r.nama, {}, {}});
    }
    out[*it].potongan.push_back({spp, makan});
    out[*it].periode << r.periode;
  }
  return out;
}

namespace {

// The chunk's students and their listed amounts as the server's chunk posting reads them.
struct ChunkJson {
  QString santri, item;
};

ChunkJson chunkJson(const std::vector<FeeUnit>& us, size_t from, size_t to, int* k) {
  QJsonArray santri, item;
  for (size_t i = from; i < to; ++i) {
    const FeeUnit& u = us[i];
    santri.append(QJsonObject{{QStringLiteral("p"), int(i)},
                              {QStringLiteral("r"), u.rekening},
                              {QStringLiteral("c"), u.nasabah},
                              {QStringLiteral("n"), u.nama}});
    // per listed row the boarding amount, then the meal amount: the order of the pairs
    for (size_t row = 0; row < u.potongan.size(); ++row)
      for (int fee = 0; fee < 2; ++fee) {
        const Money& a = fee == 0 ? u.potongan[row].first : u.potongan[row].second;
        if (a <= Money()) continue;
        item.append(QJsonObject{{QStringLiteral("k"), (*k)++},
                                {QStringLiteral("p"), int(i)},
                                {QStringLiteral("f"), fee},
                                {QStringLiteral("a"), a.toDecimalText()},
                                {QStringLiteral("d"), u.periode.value(qsizetype(row))}});
      }
  }
  return {QString::fromUtf8(QJsonDocument(santri).toJson(QJsonDocument::Compact)),
          QString::fromUtf8(QJsonDocument(item).toJson(QJsonDocument::Compact))};
}

struct ChunkOutcome {
  QString rekening, hasil, alasan;
};

// One chunk in one transaction (see FeeRun.h), under the entry's key of part `part`; its outcome
// per student added to *r.
ServiceOutcome postChunk(DbConnection& conn, const std::vector<FeeUnit>& us, size_t from, size_t to,
                         const QString& rekSekolah, const QString& rekMakan, PostingEntry& entry, int part,
                         FeeRunResult* r) {
  int k = 0;
  const ChunkJson json = chunkJson(us, from, to, &k);
  std::vector<ChunkOutcome> outcome;
  auto postedIn = [&] {
    int n = 0;
    for (const ChunkOutcome& c : outcome)
      if (c.hasil == QLatin1String("POSTING") || c.hasil == QLatin1String("SEBAGIAN")) ++n;
    return n;
  };
  TxOptions options;
  options.retryOnDuplicateKey = true;
  options.entry = &entry;
  options.entryKey = entry.partKey(part);
  options.entryResult = [&] { return QString::number(postedIn()); };
  const ServiceOutcome o = runTransaction(
      conn,
      [&]() -> ServiceOutcome {
        outcome.clear();
        if (!conn.Execute(QStringLiteral("CALL PostingSppBlok(?, ?, ?, ?)"),
                          {json.santri, json.item, rekSekolah, rekMakan}))
          return failed(conn.lastError());
        DbRecordSource rs;
        if (!rs.Open(QStringLiteral("SELECT spp_rekening, spp_hasil, spp_alasan FROM tmp_spp_santri ORDER BY spp_pos"),
                     conn))
          return failed(rs.lastError());
        for (; !rs.AtEnd(); rs.MoveNext())
          outcome.push_back({rs.text(QStringLiteral("spp_rekening")), rs.text(QStringLiteral("spp_hasil")),
                             rs.text(QStringLiteral("spp_alasan"))});
        return {};
      },
      options);
  if (o.earlier) {
    // The chunk's key stood already: this chunk was posted before (its students as it counted
    // them then); nothing was posted now.
    const int before = qBound(0, o.message.toInt(), int(to - from));
    r->posted += before;
    r->skipped += int(to - from) - before;
    return {};
  }
  if (o.kind == ServiceOutcome::NotKnown) {
    // The commit's answer was lost and no look could tell: what the chunk would have posted is
    // not known yet; a student it refused or passed over was not posted either way.
    for (const ChunkOutcome& c : outcome) {
      if (c.hasil == QLatin1String("POSTING") || c.hasil == QLatin1String("SEBAGIAN")) {
        ++r->notKnown;
      } else if (c.hasil == QLatin1String("LUNAS")) {
        ++r->skipped;
      } else {
        ++r->failed;
        r->failures << c.rekening + QStringLiteral(": ") + c.alasan;
      }
    }
    return o;
  }
  if (!o.ok()) return o;
  // Done, or a lost answer that the look found standing: the chunk stands as it was read.
  for (const ChunkOutcome& c : outcome) {
    if (c.hasil == QLatin1String("POSTING")) {
      ++r->posted;
    } else if (c.hasil == QLatin1String("SEBAGIAN")) {
      ++r->posted;
      ++r->reduced;
    } else if (c.hasil == QLatin1String("LUNAS")) {
      ++r->skipped;
    } else {
      ++r->failed;
      r->failures << c.rekening + QStringLiteral(": ") + c.alasan;
    }
  }
  return {};
}

}  // namespace

FeeRunResult run(DbConnection& conn, const std::vector<FeeBillRow>& rows, const QString& rekSekolah,
                 const QString& rekMakan, ServiceOutcome* refused, const std::function<bool(int, int)>& progress,
                 int chunk, PostingEntry* entry, qint64 lockHeldBy) {
  FeeRunResult r;
  PostingEntry own(kEntryKind, kEntryWhere);
  PostingEntry& e = entry ? *entry : own;
  // a run is an entry of its own: its chunks never meet the keys of an earlier run's list
  e.renew();
  *refused = checkAccounts(conn, rekSekolah, rekMakan);
  if (!refused->ok()) return r;
  const std::vector<FeeUnit> us = units(rows);
  r.units = int(us.size());
  // each chunk is a long work of its own bound, held by the server too
  LongWork work(conn, kChunkBoundSeconds);
  DbAction action;  // once the server is not reached, no statement of the run opens a connection again
  const size_t step = size_t(std::max(1, chunk));
  int part = 0;
  for (size_t from = 0; from < us.size(); from += step) {
    ++part;
    const size_t to = std::min(us.size(), from + step);
    // the run's lock, held still by the window's connection or this one (a connection that opened
    // itself again holds it no more)
    if (g_beforeLock) g_beforeLock();
    const ServiceOutcome lock = acquireLock(conn, lockHeldBy);
    if (lock.kind == ServiceOutcome::Refused && from == 0) {
      // another workstation runs the fees: nothing was posted, and the clerk's list stays
      *refused = lock;
      return r;
    }
    if (lock.kind == ServiceOutcome::Refused) {
      // another workstation runs the fees now: nothing more is posted here
      for (size_t i = from; i < us.size(); ++i) {
        ++r.failed;
        r.failures << us[i].rekening + QStringLiteral(": ") + lock.message;
      }
      r.stopped = true;
      break;
    }
    const ServiceOutcome o = lock.ok() ? postChunk(conn, us, from, to, rekSekolah, rekMakan, e, part, &r) : lock;
    // stopped by the clerk or the window gone, between two chunks or under this one
    const bool byClerk = progress && !progress(int(to), r.units);
    if (!o.ok() && o.kind != ServiceOutcome::NotKnown) {
      if (stopsRun(o)) {
        // the chunk's connection lost or not answered before its commit (at the clerk's asking or
        // not): its transaction was rolled back on the server, nothing of it stands, and a new
        // Preview lists it again
        r.notProcessed += int(to - from);
      } else {
        // nothing of this chunk stands: its students are counted, and a new Preview lists them again
        for (size_t i = from; i < to; ++i) {
          ++r.failed;
          r.failures << us[i].rekening + QStringLiteral(": ") + o.message;
        }
      }
    }
    if (byClerk) {
      // the rest was not sent (a new Preview lists it)
      r.notProcessed += int(us.size() - to);
      r.stopped = true;
      r.byClerk = true;
      break;
    }
    if (to < us.size() && stopsRun(o)) {
      // The server or the network is gone: the run stops rather than wait for it chunk after chunk;
      // nothing of the rest was sent (not processed), and a new Preview lists it again.
      r.notProcessed += int(us.size() - to);
      r.stopped = true;
      break;
    }
  }
  if (r.posted > 0 || r.notKnown > 0) {
    DataEvents::announce(DataKind::Transactions);
    DataEvents::announce(DataKind::Accounts);
  }
  return r;
}

bool didAll(const FeeRunResult& r) {
  return r.units > 0 && r.posted == r.units && r.reduced == 0 && r.notKnown == 0;
}

QString endText(const FeeRunResult& r) {
  if (didAll(r)) return QStringLiteral("Proses validasi selesai\n%1 santri terposting.").arg(r.posted);
  QString text = QStringLiteral("Proses validasi selesai: %1 dari %2 santri terposting.").arg(r.posted).arg(r.units);
  if (r.reduced > 0)
    text += QStringLiteral("\n%1 santri dipotong sebagian: sebagian tagihannya sudah dibayar sejak Preview")
                .arg(r.reduced);
  if (r.skipped > 0)
    text += QStringLiteral("\n%1 santri tidak dipotong: tagihannya sudah dibayar sejak Preview").arg(r.skipped);
  if (r.notKnown > 0)
    text += QStringLiteral(
                "\n%1 santri belum diketahui hasilnya: koneksi ke server database terputus saat menyimpan. "
                "Periksa di %2. Bila diproses lagi, tagihan yang sudah terposting tidak dipotong dua kali.")
                .arg(r.notKnown)
                .arg(kEntryWhere);
  if (r.notProcessed > 0)
    text += QStringLiteral("\n") + (r.byClerk ? stoppedByClerkText(r.notProcessed, QStringLiteral("santri"))
                                              : notProcessedText(r.notProcessed, QStringLiteral("santri")));
  if (r.failed > 0) {
    text += QStringLiteral("\n%1 santri gagal diproses:").arg(r.failed);
    for (int i = 0; i < r.failures.size() && i < 10; ++i) text += QStringLiteral("\n") + r.failures[i];
  }
  return text;
}

}  // namespace FeeRun
