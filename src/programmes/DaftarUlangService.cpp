/*
 * Reads, fingerprints and saves the re-registration items of set_daftar_ulang, and posts a
 * student's ticked items as transfers out of the student's savings. items and the unlocked item
 * share one query text, kItemList, and one row mapper. itemCells turns an Item into list cells,
 * and version digests the fields an edit writes, so that save can refuse an edit made over someone
 * else's. save validates the input, checks the receiving account, then either adds under a drawn
 * code or updates, inside runTransaction. post goes through the entry, an earlier-posting look-up
 * and check before TransPosting::post runs the legs with a callback that locks the accounts,
 * checks the balance again and writes the log row.
 */
#include "programmes/DaftarUlangService.h"

#include <QCryptographicHash>

#include "core/Format.h"
#include "core/browse/Cells.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/KeyDraw.h"
#include "core/db/PostingEntry.h"
#include "ledger/LedgerAccounts.h"
#include "ledger/TransKeys.h"

namespace DaftarUlang {

namespace {

ServiceOutcome failed(const QString& error) { return ServiceOutcome::serverError(error); }

// The item list: the table's rows in its own order, the receiving account's holder joined.
const QString kItemList = QStringLiteral(
    "SELECT d.du_kode, d.du_nama, d.du_nominal, d.du_rekening, d.du_status, d.du_reg_date, d.du_reg_alias, "
    "d.du_upd_date, d.du_upd_alias, COALESCE(n.nasabah_nama_lengkap, '') AS Nama "
    "FROM set_daftar_ulang d "
    "LEFT JOIN data_tabungan_master m ON m.tab_rekening = d.du_rekening "
    "LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah "
    "ORDER BY d.du_kode");

// Reads every field by column name, so both item queries must name the same columns; Nama is the
// joined holder in kItemList and the constant '' in the locked query, which leaves atasNama empty
// there.
Item itemOf(const DbRecordSource& r) {
  Item i;
  i.kode = r.text(QStringLiteral("du_kode"));
  i.nama = r.text(QStringLiteral("du_nama"));
  i.nominal = r.money(QStringLiteral("du_nominal"));
  i.rekening = r.text(QStringLiteral("du_rekening"));
  i.atasNama = r.text(QStringLiteral("Nama"));
  i.status = r.text(QStringLiteral("du_status"));
  i.regDate = Cells::cell(r, "du_reg_date");
  i.regAlias = r.text(QStringLiteral("du_reg_alias"));
  i.updDate = Cells::cell(r, "du_upd_date");
  i.updAlias = r.text(QStringLiteral("du_upd_alias"));
  return i;
}

}  // namespace

// Builds one Item per row in query order; on a failed query the rows gathered so far are dropped
// and only the error is returned.
Result<std::vector<Item>> items(DbConnection& conn) {
  std::vector<Item> out;
  DbRecordSource rs;
  const bool ok = rs.OpenEach(kItemList, conn, {}, [&](const DbRecordSource& r) {
    out.push_back(itemOf(r));
    return true;
  });
  if (!ok) return Result<std::vector<Item>>::failure(rs.lastError());
  return out;
}

Result<std::optional<Item>> item(DbConnection& conn, const QString& kode, bool lock) {
  DbRecordSource rs;
  // The unlocked form reuses kItemList by swapping its ORDER BY text for a WHERE, so that text
  // must stay exactly "ORDER BY d.du_kode": if it changes, the replace finds nothing and the
  // statement has no ? for kode. The locked form skips the joins, so FOR UPDATE takes only the
  // item's row.
  const QString sql =
      lock ? QStringLiteral(
                 "SELECT du_kode, du_nama, du_nominal, du_rekening, du_status, "
                 "du_reg_date, du_reg_alias, du_upd_date, du_upd_alias, '' AS Nama "
                 "FROM set_daftar_ulang WHERE du_kode = ? FOR UPDATE")
           : QString(kItemList).replace(QStringLiteral("ORDER BY d.du_kode"), QStringLiteral("WHERE d.du_kode = ?"));
  if (!rs.Open(sql, conn, {kode})) return Result<std::optional<Item>>::failure(rs.lastError());
  // No row is not an error: the caller gets an empty optional and decides what it means (save
  // answers notFound).
  if (rs.AtEnd()) return std::optional<Item>();
  return std::optional<Item>(itemOf(rs));
}

// Each field is fed as its UTF-8 byte length, a colon, then its bytes, so field boundaries are
// part of the digest: nama "ab" and rekening "c" feed "2:ab" then "1:c", while "a" and "bc" feed
// "1:a" then "2:bc". Kode, the holder and the reg/upd stamps are left out, so saving the same
// values again leaves the digest unchanged.
QString version(const Item& i) {
  QCryptographicHash h(QCryptographicHash::Sha256);
  for (const QString& t : {i.nama, i.nominal.toDecimalText(), i.rekening, i.status}) {
    const QByteArray b = t.toUtf8();
    h.addData(QByteArray::number(b.size()) + ':');
    h.addData(b);
  }
  return QString::fromLatin1(h.result().toHex());
}

// Cell 0 stays empty for the hidden column; editRow reads code, name, amount, account and status
// back by these positions (1, 2, 3, 4, 6), so reordering here changes what the editor loads.
QStringList itemCells(const Item& i) {
  return {QString(),  i.kode,    i.nama,    Fmt::angka(i.nominal), i.rekening, i.atasNama, i.status, i.regDate,
          i.regAlias, i.updDate, i.updAlias};
}

ServiceOutcome save(DbConnection& conn, const ItemInput& in, const QString& alias, QString* kodeOut) {
  if (in.nama.isEmpty()) return ServiceOutcome::refuse(QStringLiteral("Nama belum diisi!"), QStringLiteral("txtNama"));
  if (in.rekening.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Rekening harus diisi!"), QStringLiteral("txtRekening"));
  if (in.status.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Status belum dipilih!"), QStringLiteral("cboStatus"));
  // The amount is paid out of savings: whole rupiah above zero.
  bool amountOk = false;
  const Money nominal = Money::fromAmountText(in.nominal, &amountOk);
  // A text that does not parse, zero and a negative amount all get the same refusal.
  if (!amountOk || nominal.isZero() || nominal.isNegative())
    return ServiceOutcome::refuse(QStringLiteral("Nominal tidak boleh NOL!"), QStringLiteral("txtNominal"));
  // Money paid into an account that does not exist would be lost to every balance.
  const Result<std::optional<Ledger::Holder>> holder = Ledger::holder(conn, in.rekening);
  // A failed look-up is a server error; only a look-up that ran and found no holder is the clerk's
  // to mend.
  if (!holder) return failed(holder.error());
  if (!*holder)
    return ServiceOutcome::refuse(QStringLiteral("Rekening tidak ditemukan!"), QStringLiteral("txtRekening"));

  // Starts as the typed code and is replaced by the drawn one on an add; it reaches *kodeOut only
  // when the outcome is ok.
  QString kode = in.kode;
  TxOptions opt;
  opt.retryOnDuplicateKey = true;  // two clerks adding at once meet at the key and the later one runs again
  const ServiceOutcome o = runTransaction(
      conn,
      [&]() -> ServiceOutcome {
        // With retryOnDuplicateKey the whole lambda may run again, so the add branch draws a fresh
        // code on each run rather than keeping one drawn in a failed run.
        if (in.kode.isEmpty()) {
          // "01" upwards over the whole table; a gap below the largest code is never reused.
          const KeyDraw d = drawKey(
              conn, KeyDrawSpec{QStringLiteral("set_daftar_ulang"), QStringLiteral("du_kode"), QString(), 2, false});
          // Full means no code is left to draw; the refusal puts the focus on txtNama.
          if (d.status == KeyDraw::Full) return ServiceOutcome::refuse(kKodePenuh, QStringLiteral("txtNama"));
          if (!d.ok()) return failed(conn.lastError());
          kode = d.key;
          if (!conn.Execute(
                  QStringLiteral("INSERT INTO set_daftar_ulang SET du_kode = ?, du_nama = ?, du_rekening = ?, "
                                 "du_nominal = ?, du_status = ?, du_reg_date = NOW(), du_reg_alias = ?"),
                  {kode, in.nama, in.rekening, nominal.toDecimalText(), in.status, alias}))
            return failed(conn.lastError());
          return {};
        }
        // Another clerk's save since the editor read the item would be undone: refused.
        if (!in.version.isNull()) {
          // Reading under FOR UPDATE holds the row until the UPDATE below in the same transaction,
          // so no other save can land between the comparison and the write.
          const auto now = item(conn, in.kode, true);
          if (!now) return failed(now.error());
          // A row deleted since the editor read it answers notFound before any comparison.
          if (!*now) return ServiceOutcome::notFound();
          if (version(**now) != in.version) return ServiceOutcome::refuse(kDiubah);
        }
        // An edit keeps the code and stamps the save into the reg_ columns.
        if (!conn.Execute(QStringLiteral("UPDATE set_daftar_ulang SET du_nama = ?, du_rekening = ?, du_nominal = ?, "
                                         "du_status = ?, du_reg_date = NOW(), du_reg_alias = ? WHERE du_kode = ?"),
                          {in.nama, in.rekening, nominal.toDecimalText(), in.status, alias, in.kode}))
          return failed(conn.lastError());
        // No row matched the code: the item is gone, which is how an edit sent without a version
        // learns it.
        if (conn.affectedRows() == 0) return ServiceOutcome::notFound();
        return {};
      },
      opt);
  if (o.ok() && kodeOut) *kodeOut = kode;
  return o;
}

// Works only on the window's own figures; post checks the balance again under the lock. Example:
// saldo 50,000 and total 60,000 leave -10,000 and are refused; a total equal to the saldo leaves
// zero and passes.
ServiceOutcome check(const PostingInput& in) {
  if (in.kantor.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Kantor belum dipilih!"), QStringLiteral("cboKantor"));
  if (in.rekening.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Rekening tabungan belum dipilih!"), QStringLiteral("cmdCari"));
  if (in.jumlahList == 0) return ServiceOutcome::refuse(QStringLiteral("Jumlah list tidak boleh NOL"));
  if (in.total.isZero()) return ServiceOutcome::refuse(QStringLiteral("Total bayar tidak boleh NOL"));
  if ((in.saldo - in.total).isNegative())
    return ServiceOutcome::refuse(QStringLiteral("Sisa Saldo tidak boleh dibawah NOL"));
  return {};
}

// Each item with an amount gives a debit of that amount on the student's account, pointing at the
// item's account, which TransPosting::transferPair turns into legs; the incoming-transfer leg gets
// the student's account as its counterpart. Three ticked items, one of them zero, give the legs of
// two transfers.
std::vector<TransLeg> legs(const PostingInput& in) {
  std::vector<TransLeg> out;
  const QString tanpaTitik = rekeningTanpaTitik(in.rekening);
  for (const Item& item : in.items) {
    if (item.nominal.isZero()) continue;  // nothing moves
    TransLeg debit;
    debit.key = TransKeys::daftarUlang(in.kantor, in.tanggal);
    debit.tanggal = in.tanggal;
    debit.kode = TransPosting::kKodeTransfer;
    debit.kantor = in.kantor;
    debit.rekening = in.rekening;
    debit.nasabah = in.nasabah;
    debit.keluar = item.nominal;
    debit.obRekening = item.rekening;
    // The receipt text is DU followed by the student's account without its dots, the same for
    // every leg of this posting.
    debit.kuitansi = QStringLiteral("DU") + tanpaTitik;
    debit.uraian = QStringLiteral("Bayar ") + item.nama + QStringLiteral(" dari ") + tanpaTitik +
                   QStringLiteral(" an. ") + in.nama;
    debit.alias = in.alias;
    for (TransLeg& leg : TransPosting::transferPair(debit, item.rekening)) {
      if (leg.kode == TransPosting::kKodeTransferMasuk) leg.obRekening = in.rekening;
      out.push_back(std::move(leg));
    }
  }
  return out;
}


// Amounts go in as whole cents, so formatting cannot make equal postings look different:
// 150,000.00 becomes "15000000". Order and content decide which presses count as the same posting,
// so changing either changes what is matched.
QStringList entryFigures(const PostingInput& in) {
  QStringList f{in.kantor, in.rekening, in.tanggal.toString(Qt::ISODate)};
  for (const Item& i : in.items) f << i.kode << QString::number(i.nominal.cents()) << i.rekening;
  f << QString::number(in.total.cents()) << in.alias;
  return f;
}

QString entryLabel(const PostingInput& in) {
  return QStringLiteral("Daftar ulang %1 dari %2").arg(Fmt::angka(in.total), in.rekening);
}

PostingResult post(DbConnection& conn, const PostingInput& in, PostingEntry* entry) {
  PostingResult r;
  // The same figures as a posting not known yet find it before the checks (the balance it took
  // would refuse it), in this window, another or after a restart.
  if (entry && !entry->enter(entryFigures(in), entryLabel(in))) {
    r.outcome = ServiceOutcome::declined();
    return r;
  }
  r.outcome = earlierEntry(conn, entry);
  // A failed look-up, or an earlier posting found, returns here without check: the balance that
  // posting took would refuse it again.
  if (!r.ok() || r.outcome.earlier) return r;
  r.outcome = check(in);
  if (!r.ok()) return r;
  // The total used from here on is summed from the items, not taken from in.total, which only goes
  // into the log row; accounts holds the student's account and every receiving one, for the lock.
  Money total;
  QStringList accounts{in.rekening};
  for (const Item& i : in.items) {
    total += i.nominal;
    accounts << i.rekening;
  }
  // The log id is DU, the account without dots, then hariIni as yyyyMMdd.
  const QString transid =
      QStringLiteral("DU") + rekeningTanpaTitik(in.rekening) + in.hariIni.toString(QStringLiteral("yyyyMMdd"));
  TxOptions withEntry;
  withEntry.entry = entry;
  withEntry.entryResult = [&] {
    // The text reported back with the entry names the account and the summed total.
    return QStringLiteral("daftar ulang %1, Rp %2").arg(in.rekening, Fmt::angka(total));
  };
  PostingResult p = TransPosting::post(conn, legs(in), [&](std::vector<TransLeg>&) -> ServiceOutcome {
    // The accounts are locked before the balance is read; reading first would let another desk's
    // payout slip in between.
    ServiceOutcome o = TransPosting::lockAccounts(conn, accounts);
    if (!o.ok()) return o;
    // The balance again, under the account's lock: another desk may have paid out since the
    // window read it. Neither the balance at the posting date nor the current one may go below zero.
    QString error;
    const std::optional<Ledger::Balances> saldo = Ledger::lockBalances(conn, in.rekening, in.tanggal, &error);
    if (!saldo) return failed(error);
    // Example: atEnd 100,000, current 80,000 and total 90,000 leave atEnd at 10,000 but current at
    // -10,000, so the posting is refused.
    if ((saldo->atEnd - total).isNegative() || (saldo->current - total).isNegative())
      return ServiceOutcome::refuse(QStringLiteral("Sisa Saldo tidak boleh dibawah NOL"));
    if (!conn.Execute(
            QStringLiteral("INSERT INTO log_trans_du (log_rekening, log_tanggal, log_transid, log_jumlah_list, "
                           "log_total_bayar, log_reg_date, log_reg_alias) VALUES (?, NOW(), ?, ?, ?, NOW(), ?)"),
            {in.rekening, transid, in.jumlahList, in.total.toDecimalText(), in.alias}))
      return failed(conn.lastError());
    return {};
  }, {}, entry ? &withEntry : nullptr);
  // An earlier posting answered this press, so no keys are reported for it.
  if (p.outcome.earlier) p.keys.clear();
  return p;
}

}  // namespace DaftarUlang
