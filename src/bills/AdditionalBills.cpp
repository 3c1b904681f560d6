#include "bills/AdditionalBills.h"

#include "bills/BillService.h"
#include "core/Clock.h"
#include "core/DataEvents.h"
#include "core/Format.h"
#include "core/browse/SqlFragments.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/PostingEntry.h"
#include "ledger/LedgerAccounts.h"
#include "ledger/TransKeys.h"
#include "ledger/TransPosting.h"

#include <QSqlQuery>

namespace AdditionalBills {

namespace {

const QString kKantor = QStringLiteral("01");

ServiceOutcome failed(const DbConnection& conn) { return ServiceOutcome::serverError(conn.lastError()); }

// The holder of the bill's paying account (m, n) for a bill joined as t.
const char* const kPayerJoins =
    "LEFT JOIN data_tabungan_master m ON m.tab_rekening = t.tagihan_rekening "
    "LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah ";

// The columns a bill is read from, found by name once per result (-1: the list has no such
// column, the field stays empty); the long lists then read each row's cells by index.
struct BillColumns {
  int kode, tanggal, keterangan, nominal, bayar, status, regAlias, regDate, rekening, rekening2, nama, kelas, cif,
      alamat, saldoTab;
  explicit BillColumns(const DbRecordSource& rs)
      : kode(rs.column("tagihan_kode")),
        tanggal(rs.column("tagihan_tanggal")),
        keterangan(rs.column("tagihan_keterangan")),
        nominal(rs.column("tagihan_nominal")),
        bayar(rs.column("Bayar")),
        status(rs.column("Status")),
        regAlias(rs.column("tagihan_reg_alias")),
        regDate(rs.column("tagihan_reg_date")),
        rekening(rs.column("tagihan_rekening")),
        rekening2(rs.column("tagihan_rekening2")),
        nama(rs.column("Nama")),
        kelas(rs.column("Kelas")),
        cif(rs.column("Cif")),
        alamat(rs.column("Alamat")),
        saldoTab(rs.column("tab_saldo_efektif")) {}
};

AdditionalBill billOf(const DbRecordSource& rs, const BillColumns& c) {
  AdditionalBill b;
  b.kode = rs.textAt(c.kode);
  b.tanggal = rs.textAt(c.tanggal);
  b.keterangan = rs.textAt(c.keterangan);
  b.nominal = rs.moneyAt(c.nominal);
  b.bayar = rs.moneyAt(c.bayar);
  b.status = rs.textAt(c.status);
  b.regAlias = rs.textAt(c.regAlias);
  b.regDate = rs.dateTimeTextAt(c.regDate);
  b.rekening = rs.textAt(c.rekening);
  b.rekening2 = rs.textAt(c.rekening2);
  b.nama = rs.textAt(c.nama);
  b.kelas = rs.textAt(c.kelas);
  if (c.cif >= 0) b.cif = rs.textAt(c.cif);
  if (c.alamat >= 0) b.alamat = rs.textAt(c.alamat);
  if (c.saldoTab >= 0) b.saldoTab = rs.moneyAt(c.saldoTab);
  return b;
}

// The rows are read into records one at a time as the server sends them (the lists are long:
// every open bill, every payment ever made), each row's cells by the columns found on the first.
Result<std::vector<AdditionalBill>> billsOf(DbConnection& conn, const QString& sql, const QVariantList& params = {}) {
  DbRecordSource rs;
  std::vector<AdditionalBill> out;
  std::optional<BillColumns> columns;
  if (!rs.OpenStream(sql, conn, params, [&out, &columns](const DbRecordSource& row) {
        if (!columns) columns.emplace(row);
        out.push_back(billOf(row, *columns));
        return true;
      }))
    return Result<std::vector<AdditionalBill>>::failure(rs.lastError());
  return out;
}

}  // namespace

Result<std::vector<AccountBill>> ofAccount(DbConnection& conn, const QString& rekening) {
  // The call and the read run back to back on this connection, whose own work table it is.
  if (!conn.Execute(QStringLiteral("CALL HitungTagihanBayar(?)"), {rekening}))
    return Result<std::vector<AccountBill>>::failure(conn.lastError());
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT * FROM temp_tagihan ORDER BY temp_id"), conn))
    return Result<std::vector<AccountBill>>::failure(rs.lastError());
  std::vector<AccountBill> out;
  for (; !rs.AtEnd(); rs.MoveNext())
    out.push_back({rs.text(QStringLiteral("temp_tagihan")), rs.text(QStringLiteral("temp_tanggal")),
                   rs.text(QStringLiteral("temp_keterangan")), rs.money(QStringLiteral("temp_nominal")),
                   rs.money(QStringLiteral("temp_bayar")), rs.text(QStringLiteral("temp_status"))});
  return out;
}

QString entryListStatement() {
  // Additional bills only: a register bill (no code) belongs to the register.
  return QStringLiteral(
             "SELECT t.*, IF(t.tagihan_status=1, 'Lunas', 'Belum') AS Status, '0' AS Bayar, "
             "COALESCE(n.nasabah_nama_lengkap, '') AS Nama, COALESCE(n.nasabah_kelas, '') AS Kelas "
             "FROM data_tagihan t ") +
         QLatin1String(kPayerJoins) + QStringLiteral("WHERE t.tagihan_kode IS NOT NULL ORDER BY t.tagihan_kode DESC");
}

Result<std::vector<AdditionalBill>> entryList(DbConnection& conn) { return billsOf(conn, entryListStatement()); }

Result<std::optional<AdditionalBill>> entry(DbConnection& conn, const QString& kode) {
  QString sql = entryListStatement();
  sql.replace(QStringLiteral("WHERE t.tagihan_kode IS NOT NULL"), QStringLiteral("WHERE t.tagihan_kode = ?"));
  const Result<std::vector<AdditionalBill>> r = billsOf(conn, sql, {kode});
  if (!r) return Result<std::optional<AdditionalBill>>::failure(r.error());
  if (r->empty()) return std::optional<AdditionalBill>();
  return std::optional<AdditionalBill>(r->front());
}

ServiceOutcome save(DbConnection& conn, const AdditionalBillInput& in) {
  if (in.rekening.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("No. Rekening belum diisi!"), QStringLiteral("cmdCari"));
  if (in.rekTujuan.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("No. Rekening tujuan belum diisi!"), QStringLiteral("cmdCari2"));
  if (in.keterangan.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Keterangan tagihan belum diisi!"), QStringLiteral("txtKeterangan"));
  bool ok = false;
  const Money nominal = Bills::amountOrZero(in.nominal, &ok);
  // a negative bill would turn its payments round: refused as an empty one
  if (!ok || nominal.isZero())
    return ServiceOutcome::refuse(QStringLiteral("Nominal Rp belum diisi!"), QStringLiteral("txtBayar"));
  const QString keterangan = cleanedDescription(in.keterangan);
  if (in.kode.isEmpty() && in.rekening == in.rekTujuan)
    return ServiceOutcome::refuse(QStringLiteral("No. Rekening tidak boleh sama dengan sumber rekening!"),
                                  QStringLiteral("cmdCari2"));
  QString rekening;
  const ServiceOutcome o = runTransaction(conn, [&]() -> ServiceOutcome {
    rekening = in.rekening;
    if (in.kode.isEmpty()) {
      if (!conn.Execute(QStringLiteral("INSERT INTO data_tagihan SET tagihan_kode = CreateIDTagihan(), "
                                       "tagihan_tanggal = NOW(), tagihan_rekening = ?, tagihan_rekening2 = ?, "
                                       "tagihan_keterangan = ?, tagihan_nominal = ?, tagihan_reg_date = NOW(), "
                                       "tagihan_reg_alias = ?"),
                        {in.rekening, in.rekTujuan, keterangan, nominal.toDecimalText(), in.alias}))
        return failed(conn);
    } else {
      // the bill keeps its own account, whatever the boxes were given meanwhile
      DbRecordSource rs;
      if (!rs.Open(QStringLiteral("SELECT tagihan_rekening FROM data_tagihan WHERE tagihan_kode = ? FOR UPDATE"), conn,
                   {in.kode}))
        return failed(conn);
      if (rs.AtEnd()) return ServiceOutcome::notFound();
      rekening = rs.text(QStringLiteral("tagihan_rekening"));
      if (!conn.Execute(QStringLiteral("UPDATE data_tagihan SET tagihan_keterangan = ?, tagihan_nominal = ?, "
                                       "tagihan_upd_date = NOW(), tagihan_upd_alias = ? WHERE tagihan_kode = ?"),
                        {keterangan, nominal.toDecimalText(), in.alias, in.kode}))
        return failed(conn);
    }
    // The account's bills paid or open by its payments, in the save's own transaction: a new bill
    // that earlier payments already cover is paid at once (the desk no longer lists it), an
    // amount changed makes bills paid or open again.
    if (!conn.Execute(QStringLiteral("CALL HitungStatusTagihan(?)"), {rekening})) return failed(conn);
    return {};
  });
  if (!o.ok()) return o;
  DataEvents::announce(kDataTagihanTambahan, rekening);
  return {};
}

QString openBillsStatement() {
  return QStringLiteral(
             "SELECT t.tagihan_kode, t.tagihan_tanggal, t.tagihan_keterangan, t.tagihan_nominal, "
             "t.tagihan_reg_date, t.tagihan_reg_alias, t.tagihan_rekening, t.tagihan_rekening2, "
             "m.tab_saldo_efektif, IF(t.tagihan_status=1, 'Lunas', 'Belum') AS Status, "
             "GREATEST(0, COALESCE(o.tagihan, 0) - COALESCE(p.bayar, 0)) AS Bayar, "
             "COALESCE(n.nasabah_nama_lengkap, '') AS Nama, COALESCE(m.tab_nasabah, '') AS Cif, ") +
         SqlFragments::holderAddress() +
         QStringLiteral(" AS Alamat, COALESCE(n.nasabah_kelas, '') AS Kelas FROM data_tagihan t ") +
         QLatin1String(kPayerJoins) +
         QStringLiteral(
             "LEFT JOIN (SELECT tagihan_rekening, SUM(tagihan_nominal) AS tagihan FROM data_tagihan "
             "WHERE tagihan_kode IS NOT NULL AND tagihan_status IN (0, 1) GROUP BY tagihan_rekening) o "
             "ON o.tagihan_rekening = t.tagihan_rekening "
             "LEFT JOIN (SELECT trans_rekening, SUM(trans_jumlah) AS bayar FROM data_tagihan_trans "
             "WHERE trans_status = 1 GROUP BY trans_rekening) p ON p.trans_rekening = t.tagihan_rekening "
             "WHERE t.tagihan_status = 0 ORDER BY t.tagihan_kode DESC");
}

Result<std::vector<AdditionalBill>> openBills(DbConnection& conn) { return billsOf(conn, openBillsStatement()); }

QString paymentsStatement() {
  return QStringLiteral(
      "SELECT d.*, COALESCE(n.nasabah_nama_lengkap, '') AS Nama, COALESCE(m.tab_nasabah, '') AS Cif, "
      "COALESCE(n.nasabah_kelas, '') AS Kelas FROM data_tagihan_trans d "
      "LEFT JOIN data_tabungan_master m ON m.tab_rekening = d.trans_rekening "
      "LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah "
      "WHERE d.trans_status = 1 ORDER BY d.trans_kode DESC");
}

Result<std::vector<AdditionalPayment>> payments(DbConnection& conn) {
  DbRecordSource rs;
  std::vector<AdditionalPayment> out;
  struct Columns {
    int kode, tanggal, nama, kelas, keterangan, jumlah, status, regDate, regAlias;
  };
  std::optional<Columns> c;
  if (!rs.OpenStream(paymentsStatement(), conn, {}, [&out, &c](const DbRecordSource& r) {
        if (!c)
          c = Columns{r.column("trans_kode"),       r.column("trans_tanggal"), r.column("Nama"),
                      r.column("Kelas"),            r.column("trans_keterangan"), r.column("trans_jumlah"),
                      r.column("trans_status"),     r.column("trans_reg_date"), r.column("trans_reg_alias")};
        out.push_back({r.textAt(c->kode), r.textAt(c->tanggal), r.textAt(c->nama), r.textAt(c->kelas),
                       r.textAt(c->keterangan), r.moneyAt(c->jumlah), r.textAt(c->status),
                       r.dateTimeTextAt(c->regDate), r.textAt(c->regAlias)});
        return true;
      }))
    return Result<std::vector<AdditionalPayment>>::failure(rs.lastError());
  return out;
}

QString cleanedDescription(const QString& typed) {
  QString t = typed;
  return t.replace(QLatin1Char('\''), QLatin1Char('`'));
}

ServiceOutcome checkPayment(DbConnection& conn, const AdditionalPaymentInput& in) {
  if (in.rekening.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Pilih rekening!"), QStringLiteral("ListView2"));
  if (in.rekTujuan.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Rekening tujuan kosong!"), QStringLiteral("ListView2"));
  // the balance at the end of the server's today
  const Result<QDate> hari = Bills::serverToday(conn);
  if (!hari) return ServiceOutcome::serverError(hari.error());
  const Result<Money> saldo = Ledger::balanceAt(conn, in.rekening, *hari);
  if (!saldo) return ServiceOutcome::serverError(saldo.error());
  if (saldo->isZero()) return ServiceOutcome::refuse(QStringLiteral("Saldo tabungan NOL!"), QStringLiteral("txtBayar"));
  bool ok = false;
  const Money bayar = Bills::amountOrZero(in.bayar, &ok);
  // a negative amount would post the transfer the other way round
  if (!ok || bayar.isZero())
    return ServiceOutcome::refuse(QStringLiteral("Jumlah bayar tidak boleh NOL!"), QStringLiteral("txtBayar"));
  if (*saldo - bayar <= Money())
    return ServiceOutcome::refuse(QStringLiteral("Saldo tidak mencukupi!"), QStringLiteral("txtBayar"));
  if (in.keterangan.trimmed().isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Keterangan belum diisi!"), QStringLiteral("txtKeterangan"));
  if (in.rekening == in.rekTujuan)
    return ServiceOutcome::refuse(QStringLiteral("No. Rekening tidak boleh sama dengan sumber rekening!"),
                                  QStringLiteral("ListView2"));
  DbRecordSource owed;
  if (!owed.Open(QStringLiteral("SELECT GetTagihanBayar(?) AS Bayar"), conn, {in.rekening})) return failed(conn);
  if (bayar > owed.money(QStringLiteral("Bayar")))
    return ServiceOutcome::refuse(QStringLiteral("Jumlah bayar melebihi sisa bayar!"), QStringLiteral("txtBayar"));
  return {};
}

namespace {

// The payment's statements, each kept prepared on the connection (runKept), so that a payment
// costs the trips of four statements between its begin and its commit where it cost over thirty:
//  - kPayLock: both accounts' rows locked in key order (the order every posting locks them, so
//    two postings never wait on each other crosswise; an account not on file is no row), and with
//    the locks held, the server's date, the paying account's stored balance and its legs dated
//    after today, and what it still owes on its additional bills (GetTagihanBayar). Each value of a
//    row is worked out after that row is locked: a second desk paying the same account waits here
//    and then reads what the first one posted.
//  - kPayLegs: the debit and then its credit, each drawn, inserted and moved into its account's
//    stored balance by PostingLeg (the key draw's rules, KeyDraw.h; the columns are worked out
//    from left to right, so the credit's number follows the debit's), then the payment row's code.
//  - kPayRow: the payment row, pointing at the credit leg.
const QString kPayLock = QStringLiteral(
    "SELECT m.tab_rekening = ? AS tujuan, m.tab_rekening = ? AS pembayar, CURDATE() AS hari, "
    "COALESCE(m.tab_saldo_efektif, 0) AS saldo, "
    "IF(m.tab_rekening = ?, (SELECT COALESCE(SUM(t.trans_jumlah_masuk - t.trans_jumlah_keluar - t.trans_jumlah_bea), 0) "
    "FROM data_tabungan_trans t WHERE t.trans_rekening = m.tab_rekening AND t.trans_status IN (0, 1) "
    "AND t.trans_tanggal > CURDATE()), 0) AS sesudah, "
    "IF(m.tab_rekening = ?, GetTagihanBayar(m.tab_rekening), NULL) AS sisa "
    "FROM data_tabungan_master m WHERE m.tab_rekening IN (?, ?) ORDER BY m.tab_rekening FOR UPDATE");
const QString kPayLegs = QStringLiteral(
    "SELECT PostingLeg(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0) AS debit, "
    "PostingLeg(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0) AS kredit, CreateIDTagihanTrans() AS kode");
const QString kPayRow = QStringLiteral(
    "INSERT INTO data_tagihan_trans (trans_kode, trans_tanggal, trans_reff, trans_rekening, trans_rekening2, "
    "trans_jumlah, trans_keterangan, trans_reg_date, trans_reg_alias) VALUES (?, NOW(), ?, ?, ?, ?, ?, NOW(), ?)");

// PostingLeg's values of one leg dated `hari` (its balance check left to the caller).
void legValues(const TransLeg& leg, const QDate& hari, QVariantList* p) {
  *p << leg.key.prefix << leg.key.width << (leg.key.widen ? 1 : 0) << hari << leg.kode << leg.kantor << leg.rekening
     << leg.nasabah << leg.masuk.toDecimalText() << leg.keluar.toDecimalText() << leg.bea.toDecimalText()
     << (leg.saldoAkhir ? leg.saldoAkhir->toDecimalText() : QStringLiteral("0")) << leg.obJenis << leg.obRekening
     << leg.kuitansi << leg.uraian << leg.alias;
}

}  // namespace

QStringList entryFigures(const AdditionalPaymentInput& in) {
  return {in.rekening, in.cif, in.rekTujuan, Bills::entryAmount(in.bayar), cleanedDescription(in.keterangan).trimmed(),
          in.alias};
}

QString entryLabel(const AdditionalPaymentInput& in) {
  return QStringLiteral("Bayar tagihan tambahan %1 dari %2")
      .arg(Fmt::angka(Bills::amountOrZero(in.bayar)), in.rekening);
}

AdditionalPaymentResult pay(DbConnection& conn, const AdditionalPaymentInput& in, PostingEntry* entry) {
  AdditionalPaymentResult r;
  if (entry && !entry->enter(entryFigures(in), entryLabel(in))) {
    r.outcome = ServiceOutcome::declined();
    return r;
  }
  r.outcome = earlierEntry(conn, entry);
  if (!r.ok() || r.outcome.earlier) return r;
  bool ok = false;
  const Money bayar = Bills::amountOrZero(in.bayar, &ok);
  if (!ok || bayar.isZero()) {
    r.outcome = ServiceOutcome::refuse(QStringLiteral("Jumlah bayar tidak boleh NOL!"), QStringLiteral("txtBayar"));
    return r;
  }
  if (in.rekening == in.rekTujuan) {
    r.outcome = ServiceOutcome::refuse(QStringLiteral("No. Rekening tidak boleh sama dengan sumber rekening!"));
    return r;
  }
  const QString keterangan = cleanedDescription(in.keterangan);
  TransLeg debit;
  debit.key = TransKeys::tagihanTambahan(Clock::today());  // "TGH" and the computer's date
  debit.kode = TransPosting::kKodeTransfer;
  debit.kantor = kKantor;
  debit.rekening = in.rekening;
  debit.nasabah = in.cif;
  debit.keluar = bayar;
  debit.obJenis = 1;
  debit.obRekening = in.rekTujuan;
  debit.uraian = keterangan.trimmed();
  debit.alias = in.alias;
  TransLeg credit = TransPosting::transferCredit(debit, in.rekTujuan);

  TxOptions opt;
  opt.retryOnDuplicateKey = true;
  opt.attempts = 12;
  opt.entry = entry;
  opt.entryResult = [&] { return QStringLiteral("No. Bayar ") + r.kode; };
  r.outcome = runTransaction(
      conn,
      [&]() -> ServiceOutcome {
        r.keys.clear();
        r.kode.clear();
        // On a cluster node the locked reads must see what other nodes committed (nothing to do on
        // a single server).
        if (!conn.catchUp()) return failed(conn);
        QSqlQuery* q = conn.runKept(
            kPayLock, {in.rekTujuan, in.rekening, in.rekening, in.rekening, in.rekening, in.rekTujuan});
        if (!q) return failed(conn);
        bool tujuan = false, payer = false;
        QDate hari;
        Money saldo, sesudah, owed;
        // which row is which, as the server matches the numbers
        while (q->next()) {
          hari = q->value(2).toDate();
          if (q->value(0).toInt() == 1) tujuan = true;
          if (q->value(1).toInt() == 1) {
            payer = true;
            saldo = Money::fromVariant(q->value(3));
            sesudah = Money::fromVariant(q->value(4));
            owed = Money::fromVariant(q->value(5));
          }
        }
        q->finish();
        // Money paid into an account that is not on file would be lost.
        if (!tujuan) return ServiceOutcome::refuse(QStringLiteral("Rekening tujuan tidak ditemukan!"));
        // the legs bear the server's date, and the balance is the one at its end (an account not on
        // file has none)
        if (!hari.isValid()) return ServiceOutcome::serverError(QStringLiteral("Tanggal server tidak terbaca"));
        const Money atEnd = saldo - sesudah;
        if (!payer || atEnd - bayar <= Money() || saldo - bayar <= Money())
          return ServiceOutcome::refuse(QStringLiteral("Saldo tidak mencukupi!"), QStringLiteral("txtBayar"));
        if (bayar > owed)
          return ServiceOutcome::refuse(QStringLiteral("Jumlah bayar melebihi sisa bayar!"),
                                        QStringLiteral("txtBayar"));
        TransLeg d = debit;
        d.saldoAkhir = atEnd - bayar;
        QVariantList p;
        legValues(d, hari, &p);
        legValues(credit, hari, &p);
        q = conn.runKept(kPayLegs, p);
        if (!q) return failed(conn);
        if (!q->next()) return ServiceOutcome::serverError(QStringLiteral("Kunci transaksi tidak kembali dari server"));
        const QVariant debitKey = q->value(0), creditKey = q->value(1);
        const QString kode = q->value(2).toString();
        q->finish();
        // PostingLeg's NULL: the day's numbers under the prefix are used up
        if (debitKey.isNull() || creditKey.isNull()) return ServiceOutcome::refuse(keyFullText());
        r.keys << debitKey.toString() << creditKey.toString();
        // The payment row points at the credit leg: cancelling that leg cancels the payment.
        if (!conn.runKept(kPayRow, {kode, r.keys.at(1), in.rekening, in.rekTujuan, bayar.toDecimalText(), keterangan,
                                    in.alias}))
          return failed(conn);
        r.kode = kode;
        return {};
      },
      opt);
  if (r.outcome.earlier) {
    r.keys.clear();
    r.kode.clear();
  }
  if (r.ok() && !r.outcome.earlier) {
    DataEvents::announce(DataKind::Transactions, r.keys.value(1));
    DataEvents::announce(DataKind::Accounts, in.rekening);
    DataEvents::announce(DataKind::Accounts, in.rekTujuan);
    DataEvents::announce(kDataTagihanTambahan, in.rekening);
  }
  return r;
}

}  // namespace AdditionalBills
