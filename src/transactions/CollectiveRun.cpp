/*
 * Carries out a collective run over the checklist. load builds the list rows, check validates the
 * form before confirmation, begin stores the run and its units, and postRow posts one unit per
 * call in its own transaction. finish closes the run, and unfinished reads back the user's latest
 * cut-off run so the screen can resume it. The calls follow an order: postRow needs the runId from
 * begin and a unit row that begin wrote, and finish comes after the units have been visited. A run
 * left at status 0 is what unfinished and load's withRun bring back.
 */
#include "transactions/CollectiveRun.h"

#include "core/Format.h"
#include "core/TextParse.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/PostingEntry.h"
#include "ledger/LedgerAccounts.h"
#include "ledger/TransPosting.h"

// Code "01" takes the masuk box and every other code takes the keluar box, so 02 and 14 both post
// the keluar amount.
Money CollectiveRun::amountOf(const KolektifInput& in) {
  const bool deposit = in.kode == QLatin1String("01");
  return Money::fromAmountText(deposit ? in.masukText : in.keluarText);
}

Result<std::vector<QStringList>> CollectiveRun::load(const QString& pemilik, const QString& kelas, qint64 withRun) {
  // The status and filter tests sit inside one bracket, so withRun's OR adds the run's accounts
  // whatever their status, owner or class. Example: pemilik "A", kelas "" and withRun 7 give
  // "(tab_status = 1 AND tab_pemilik = ?) OR tab_rekening IN (...)" with params [A, 7].
  QString sql = QStringLiteral(
      "SELECT tab_rekening, tab_kantor, tab_alternatif, COALESCE(p.produk_nama, '') AS Produk, tab_saldo_efektif, "
      "COALESCE(n.nasabah_kelas, '') AS Kelas, "
      "IF(tab_status=0, 'NONE', IF(tab_status=1, 'AKTIF', IF(tab_status=2, 'BLOKIR', "
      "IF(tab_status=4, 'TUTUP', 'DELETE')))) AS Status, "
      "COALESCE(n.nasabah_nama_lengkap, '') AS Nama, "
      "COALESCE(REPLACE(REPLACE(REPLACE(n.nasabah_alamat_lengkap, '\\r\\n', ' '), '\\r', ' '), '\\n', ' '), '') AS "
      "Alamat "
      "FROM data_tabungan_master "
      "LEFT JOIN data_tabungan_produk p ON p.produk_kode = tab_produk "
      "LEFT JOIN data_nasabah_master n ON n.nasabah_id = tab_nasabah "
      "WHERE (tab_status = 1 ");
  QVariantList params;
  if (!pemilik.isEmpty()) {
    sql += QStringLiteral(" AND tab_pemilik = ? ");
    params << pemilik;
  }
  if (!kelas.isEmpty()) {
    sql += QStringLiteral(" AND COALESCE(n.nasabah_kelas, '') = ? ");
    params << kelas;
  }
  sql += QStringLiteral(")");
  if (withRun != 0) {
    sql += QStringLiteral(
        " OR tab_rekening IN (SELECT unit_rekening FROM data_tabungan_kolektif_unit WHERE kolektif_id = ?)");
    params << withRun;
  }
  DbRecordSource rs;
  if (!rs.Open(sql, conn_, params)) return Result<std::vector<QStringList>>::failure(rs.lastError());
  std::vector<QStringList> rows;
  rows.reserve(rs.Count());
  for (; !rs.AtEnd(); rs.MoveNext()) {
    // Each row has the 14 cells in KolektifCol order. The tick, TransID and Hasil cells start
    // empty, Masuk and Keluar start as "0", and Saldo is formatted by Fmt::angka.
    rows.push_back({QString(), rs.text(QStringLiteral("tab_rekening")), rs.text(QStringLiteral("tab_kantor")),
                    rs.text(QStringLiteral("tab_alternatif")), rs.text(QStringLiteral("Nama")),
                    rs.text(QStringLiteral("Alamat")), rs.text(QStringLiteral("Produk")),
                    rs.text(QStringLiteral("Status")), Fmt::angka(rs.money(QStringLiteral("tab_saldo_efektif"))),
                    rs.text(QStringLiteral("Kelas")), QString(), QStringLiteral("0"), QStringLiteral("0"), QString()});
  }
  return rows;
}

// Returns the first refusal in this order. Its second argument names the widget to focus.
ServiceOutcome CollectiveRun::check(const KolektifInput& in, int listRows) {
  if (listRows == 0) return ServiceOutcome::refuse(QStringLiteral("Tidak ada data!"));
  if (in.kode.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Pilih jenis transaksi!"), QStringLiteral("cboTransaksi"));
  if (in.kode == QLatin1String("14") && in.target.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Rekening pemindahbukuan harus diisi!"), QStringLiteral("txtNorek"));
  // Both boxes are parsed whatever the code. Text that is not a number, or a negative amount, is
  // refused even in the box the code does not use.
  bool okMasuk = false, okKeluar = false;
  const Money masuk = Money::fromAmountText(in.masukText, &okMasuk);
  const Money keluar = Money::fromAmountText(in.keluarText, &okKeluar);
  // A box that holds no number is that box's invalid amount.
  if (!okMasuk || masuk < Money())
    return ServiceOutcome::refuse(QStringLiteral("Jumlah masuk tidak valid!"), QStringLiteral("txtMasuk"));
  if (!okKeluar || keluar < Money())
    return ServiceOutcome::refuse(QStringLiteral("Jumlah keluar tidak valid!"), QStringLiteral("txtKeluar"));
  // Only the box the code uses must be above zero. For example, 01 with masuk 0 is refused, but 02
  // with masuk 0 and keluar 5000 passes.
  if (in.kode == QLatin1String("01") && masuk <= Money())
    return ServiceOutcome::refuse(QStringLiteral("Jumlah masuk tidak valid!"), QStringLiteral("txtMasuk"));
  if ((in.kode == QLatin1String("02") || in.kode == QLatin1String("14")) && keluar <= Money())
    return ServiceOutcome::refuse(QStringLiteral("Jumlah keluar tidak valid!"), QStringLiteral("txtKeluar"));
  // The transfer target only has to exist; its status is not tested here.
  if (in.kode == QLatin1String("14")) {
    DbRecordSource rs;
    if (!rs.Open(QStringLiteral("SELECT tab_rekening FROM data_tabungan_master WHERE tab_rekening = ?"), conn_,
                 {in.target}))
      return ServiceOutcome::serverError(rs.lastError());
    if (rs.AtEnd())
      return ServiceOutcome::refuse(QStringLiteral("Rekening pemindahbukuan tidak ditemukan!"),
                                    QStringLiteral("txtNorek"));
  }
  // The default outcome means the checks passed, as in begin's transaction body.
  return {};
}

// Reads only runs of this alias still at status 0, taking the highest id.
Result<CollectiveRun::Unfinished> CollectiveRun::unfinished(const QString& alias) {
  Unfinished out;
  KolektifRun* run = &out.run;
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral(
                   "SELECT k.kolektif_id, k.kolektif_tanggal, k.kolektif_kode, k.kolektif_jumlah, k.kolektif_target, "
                   "COALESCE(n.nasabah_nama_lengkap, '') AS Nama "
                   "FROM data_tabungan_kolektif k "
                   "LEFT JOIN data_tabungan_master m ON m.tab_rekening = k.kolektif_target "
                   "LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah "
                   "WHERE k.kolektif_reg_alias = ? AND k.kolektif_status = 0 ORDER BY k.kolektif_id DESC LIMIT 1"),
               conn_, {alias}))
    return Result<Unfinished>::failure(rs.lastError());
  // With no such run, the result keeps run.id 0 and has no units.
  if (rs.AtEnd()) return out;
  run->id = rs.integer(QStringLiteral("kolektif_id"));
  run->tanggal = rs.Value(QStringLiteral("kolektif_tanggal")).toDate();
  run->kode = rs.text(QStringLiteral("kolektif_kode"));
  run->jumlah = rs.money(QStringLiteral("kolektif_jumlah"));
  run->target = rs.text(QStringLiteral("kolektif_target"));
  run->targetNama = rs.text(QStringLiteral("Nama"));
  DbRecordSource us;
  if (!us.Open(QStringLiteral("SELECT unit_rekening, unit_status, unit_trans_id FROM data_tabungan_kolektif_unit "
                              "WHERE kolektif_id = ?"),
               conn_, {run->id}))
    return Result<Unfinished>::failure(us.lastError());
  for (; !us.AtEnd(); us.MoveNext()) {
    KolektifUnit u;
    u.rekening = us.text(QStringLiteral("unit_rekening"));
    // Only unit_status 1 counts as posted. Example: three units with one at status 1 give units 3
    // and posted 1.
    u.posted = us.integer(QStringLiteral("unit_status")) == 1;
    u.transId = us.text(QStringLiteral("unit_trans_id"));
    if (u.posted) ++run->posted;
    out.units.push_back(std::move(u));
  }
  run->units = int(out.units.size());
  return out;
}

ServiceOutcome CollectiveRun::begin(const KolektifInput& in, const QStringList& accounts, qint64 continueId,
                                    qint64* runId) {
  const Money jumlah = amountOf(in);
  const QString target = in.kode == QLatin1String("14") ? in.target : QString();
  qint64 id = 0;
  ServiceOutcome o = runTransaction(conn_, [&]() -> ServiceOutcome {
    // id is reset at the start of the body, so a repeated body never keeps an id from an earlier
    // pass.
    id = 0;
    if (continueId != 0) {
      DbRecordSource rs;
      // FOR UPDATE locks the run being continued. It is reused only if its code, amount and target
      // all equal the new input. Example: run 12 at 5000 with a new amount of 6000 gets a new run,
      // and run 12 is closed with status 2 below.
      if (!rs.Open(QStringLiteral("SELECT kolektif_kode, kolektif_jumlah, kolektif_target FROM data_tabungan_kolektif "
                                  "WHERE kolektif_id = ? AND kolektif_status = 0 FOR UPDATE"),
                   conn_, {continueId}))
        return ServiceOutcome::serverError(rs.lastError());
      if (!rs.AtEnd() && rs.text(QStringLiteral("kolektif_kode")) == in.kode &&
          rs.money(QStringLiteral("kolektif_jumlah")) == jumlah && rs.text(QStringLiteral("kolektif_target")) == target)
        id = continueId;
    }
    if (id == 0) {
      if (!conn_.Execute(
              QStringLiteral("INSERT INTO data_tabungan_kolektif (kolektif_tanggal, kolektif_kode, kolektif_jumlah, "
                             "kolektif_target, kolektif_status, kolektif_reg_alias, kolektif_reg_time) "
                             "VALUES (?, ?, ?, ?, 0, ?, NOW())"),
              {Fmt::tanggalSql(in.tanggal), in.kode, jumlah.toDecimalText(), target, in.alias}))
        return ServiceOutcome::serverError(conn_.lastError());
      id = conn_.lastInsertId().toLongLong();
    }
    // One unfinished run per user: the one the clerk goes on with.
    if (!conn_.Execute(QStringLiteral("UPDATE data_tabungan_kolektif SET kolektif_status = 2 "
                                      "WHERE kolektif_reg_alias = ? AND kolektif_status = 0 AND kolektif_id <> ?"),
                       {in.alias, id}))
      return ServiceOutcome::serverError(conn_.lastError());
    // Units are written in multi-row INSERTs of at most 500 accounts each. Example: 1200 accounts
    // become statements of 500, 500 and 200.
    constexpr int kChunk = 500;
    for (int from = 0; from < accounts.size(); from += kChunk) {
      const int n = int(std::min<qsizetype>(kChunk, accounts.size() - from));
      QString sql = QStringLiteral("INSERT INTO data_tabungan_kolektif_unit (kolektif_id, unit_rekening) VALUES ");
      QVariantList params;
      for (int i = 0; i < n; ++i) {
        sql += i == 0 ? QStringLiteral("(?, ?)") : QStringLiteral(", (?, ?)");
        params << id << accounts.at(from + i);
      }
      // an account already in the run keeps its mark
      sql += QStringLiteral(" ON DUPLICATE KEY UPDATE unit_rekening = unit_rekening");
      if (!conn_.Execute(sql, params)) return ServiceOutcome::serverError(conn_.lastError());
    }
    return {};
  });
  // runId is written only when the whole transaction succeeded.
  if (o.ok()) *runId = id;
  return o;
}

KolektifResult CollectiveRun::postRow(const KolektifInput& in, qint64 runId, const QString& rekening,
                                      const QString& nama, PostingEntry* entry, int part) {
  KolektifResult res;
  const bool deposit = in.kode == QLatin1String("01");
  const bool withdrawal = in.kode == QLatin1String("02");
  const bool transfer = in.kode == QLatin1String("14");
  // Any other code returns an empty result with an empty hasil and touches nothing.
  if (!deposit && !withdrawal && !transfer) return res;
  const Money amount = amountOf(in);
  const QString amountText = Fmt::angka(amount);
  const QString kuitansi = QStringLiteral("MSL-") + rekeningTanpaTitik(rekening);
  bool refused = false, earlier = false;
  QString shownId;
  // A window that passes no entry gets a key of this entry's own, part 0.
  PostingEntry own(kKolektifEntryKind, kKolektifEntryWhere);
  TxOptions options;
  options.retryOnDuplicateKey = true;
  // Retry on a duplicate key is turned on. entryResult reports the id in shownId for the entry's
  // key.
  options.entry = entry ? entry : &own;
  options.entryKey = options.entry->partKey(entry ? part : 0);
  options.entryResult = [&] { return shownId; };
  ServiceOutcome o = runTransaction(
      conn_,
      [&]() -> ServiceOutcome {
        // The flags and the id are cleared at the top of the body, so a repeated body starts
        // clean.
        refused = earlier = false;
        shownId.clear();
        // The rows of every account the unit touches are locked first, in a fixed order.
        ServiceOutcome o = TransPosting::lockAccounts(conn_, {rekening, transfer ? in.target : QString()});
        if (!o.ok()) return o;
        // The unit is marked posted in the transaction of its legs: a second run, a run started
        // again after a cut, or another window finds it posted and passes it over.
        DbRecordSource unit;
        if (!unit.Open(QStringLiteral("SELECT unit_status, unit_trans_id FROM data_tabungan_kolektif_unit "
                                      "WHERE kolektif_id = ? AND unit_rekening = ? FOR UPDATE"),
                       conn_, {runId, rekening}))
          return ServiceOutcome::serverError(unit.lastError());
        if (unit.AtEnd())
          return ServiceOutcome::serverError(QStringLiteral("Rekening ") + rekening +
                                             QStringLiteral(" tidak ada dalam transaksi kolektif ini"));
        // A unit already at status 1 sets earlier and takes its stored id. The empty refusal then
        // ends the body without writing a leg.
        if (unit.integer(QStringLiteral("unit_status")) == 1) {
          earlier = true;
          shownId = unit.text(QStringLiteral("unit_trans_id"));
          return ServiceOutcome::refuse(QString());
        }
        // The account's status and balance now, not as the list showed them.
        DbRecordSource acc;
        if (!acc.Open(QStringLiteral("SELECT tab_status FROM data_tabungan_master WHERE tab_rekening = ?"), conn_,
                      {rekening}))
          return ServiceOutcome::serverError(acc.lastError());
        // A missing account, or one not at status 1, is refused with no message, so the result
        // shows GAGAL without error text.
        if (acc.AtEnd() || acc.integer(QStringLiteral("tab_status")) != 1) {
          refused = true;
          return ServiceOutcome::refuse(QString());
        }
        if (!deposit) {
          // the current balance: the stored one, equal to every counted leg, under the row lock
          QString error;
          const std::optional<Ledger::Balances> saldo = Ledger::lockBalances(conn_, rekening, in.tanggal, &error);
          if (!saldo) return ServiceOutcome::serverError(error);
          // A withdrawal or transfer must leave a balance above zero. Example: with a balance of
          // 10000, an amount of 10000 is refused and 9999 passes.
          if (!(saldo->current - amount > Money())) {
            refused = true;
            return ServiceOutcome::refuse(QString());
          }
        }
        TransLeg leg;
        leg.key = TransKeys::kolektif(in.kode, in.tanggal);
        leg.tanggal = in.tanggal;
        leg.kode = in.kode;
        leg.kantor = QStringLiteral("01");
        leg.rekening = rekening;  // holder: the server's GetTabNasabahID
        (deposit ? leg.masuk : leg.keluar) = amount;
        if (transfer) leg.obRekening = in.target;
        leg.kuitansi = kuitansi;
        leg.uraian = (deposit ? QStringLiteral("Setor tunai kolektif ") : QStringLiteral("Tarik tunai kolektif ")) +
                     rekening + QStringLiteral(" a/n ") + nama;
        leg.alias = in.alias;
        // insertLeg fills shownId. For a transfer the credit leg writes it again, so the id shown
        // and stored on the unit is the credit leg's.
        o = TransPosting::insertLeg(conn_, leg, &shownId);
        if (!o.ok()) return o;
        std::vector<TransLeg> written{leg};
        if (transfer) {
          // the credit leg on the target, numbered next under the prefix of code 14
          TransLeg credit = TransPosting::transferCredit(leg, in.target);
          credit.uraian = QStringLiteral("Transfer kolektif dari ") + rekening + QStringLiteral(" a/n ") + nama;
          o = TransPosting::insertLeg(conn_, credit, &shownId);
          if (!o.ok()) return o;
          written.push_back(credit);
        }
        // each stored balance takes the unit's legs, the account rows locked above
        o = TransPosting::addToBalances(conn_, written);
        if (!o.ok()) return o;
        // The unit is marked posted in the same transaction as its legs, so both commit or neither
        // does.
        if (!conn_.Execute(QStringLiteral("UPDATE data_tabungan_kolektif_unit SET unit_status = 1, unit_trans_id = ? "
                                          "WHERE kolektif_id = ? AND unit_rekening = ?"),
                           {shownId, runId, rekening}))
          return ServiceOutcome::serverError(conn_.lastError());
        return {};
      },
      options);
  // o.earlier means the unit's entry key already stood. o.message then carries the id it was
  // posted under.
  if (o.earlier) {
    // the unit's key stood already: posted before under it, nothing posted now
    earlier = true;
    shownId = o.message;
  }
  // When the outcome is not known, the amounts stay "0" and only the id found so far is shown.
  if (o.kind == ServiceOutcome::NotKnown) {
    res.hasil = kBelumDiketahui;
    res.notKnown = true;
    res.transId = shownId;
    return res;
  }
  // A unit posted earlier is also shown as VALIDASI, with its amount and earlier set.
  if (o.ok() || earlier) {
    res.transId = shownId;
    if (deposit)
      res.masuk = amountText;
    else
      res.keluar = amountText;
    res.hasil = QStringLiteral("VALIDASI");
    res.earlier = earlier;
  } else {
    res.hasil = QStringLiteral("GAGAL");
    // Refusals leave error empty. Only other failures carry the server's message.
    if (!refused) res.error = o.message;
  }
  return res;
}

// didAll gives the plain success text. Otherwise the counts are listed, and each nonzero count
// adds a line.
QString KolektifTally::endText() const {
  if (didAll()) return QStringLiteral("Transaksi telah di validasi!");
  QString t =
      QStringLiteral("Transaksi kolektif selesai: %1 dari %2 rekening tervalidasi.").arg(posted + continued).arg(asked);
  if (asked == 0) t += QStringLiteral("\nTidak ada rekening yang dicentang.");
  // unknownCode reports every ticked row as passed over, so the count shown is asked.
  if (unknownCode)
    t += QStringLiteral(
             "\n%1 rekening dilewati: jenis transaksi %2 bukan setor tunai (01), tarik tunai (02) atau "
             "pemindahbukuan (14).")
             .arg(asked)
             .arg(kode);
  if (earlier > 0)
    t += QStringLiteral(
             "\n%1 rekening dilewati: sudah divalidasi sebelumnya (Status VALIDASI). Tekan Preview untuk "
             "memuat daftar baru.")
             .arg(earlier);
  if (refused > 0)
    t += QStringLiteral("\n%1 rekening GAGAL: saldo tidak mencukupi atau rekening tidak aktif.").arg(refused);
  if (notKnown > 0)
    t += QStringLiteral(
             "\n%1 rekening belum diketahui hasilnya (%2): koneksi ke server database terputus saat menyimpan. "
             "Periksa di %3; Validasi lagi tidak memposting rekening yang sudah tervalidasi.")
             .arg(notKnown)
             .arg(kBelumDiketahui)
             .arg(kKolektifEntryWhere);
  if (failed > 0) t += QStringLiteral("\n%1 rekening gagal diproses.").arg(failed);
  if (notProcessed > 0) t += QStringLiteral("\n") + notProcessedText(notProcessed, QStringLiteral("rekening"));
  if (notEnded)
    t += QStringLiteral(
        "\nAkhir transaksi kolektif tidak tercatat: Preview menampilkannya lagi sebagai transaksi yang "
        "terhenti.");
  return t;
}

// Only a run still at status 0 is moved to 1. An already-ended run matches no row, but it still
// returns true when the statement succeeds.
bool CollectiveRun::finish(qint64 runId) {
  if (conn_.Execute(QStringLiteral("UPDATE data_tabungan_kolektif SET kolektif_status = 1 WHERE kolektif_id = ? "
                                   "AND kolektif_status = 0"),
                    {runId}))
    return true;
  // The connection's error is kept for lastError(), because the result here is only a bool.
  lastError_ = conn_.lastError();
  return false;
}
