#include "transactions/TellerService.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "core/TextParse.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/PostingEntry.h"
#include "ledger/LedgerAccounts.h"

namespace {

bool exists(DbConnection& conn, const QString& sql, const QString& key, bool* failed) {
  DbRecordSource rs;
  if (!rs.Open(sql, conn, {key})) {
    *failed = true;
    return false;
  }
  return !rs.AtEnd();
}

ServiceOutcome dbFail(DbConnection& conn) { return ServiceOutcome::serverError(conn.lastError()); }

}  // namespace

namespace Teller {

bool isTellerCode(const QString& k) {
  return k == kKodeSetor || k == kKodeTarik || k == kKodeSetorAntarBank || k == kKodeTransfer ||
         k == kKodeTarikAntarBank;
}

Money amount(const QString& text, bool* ok) {
  // an empty box is 0; anything else is the strict reading of an amount box
  if (text.trimmed().isEmpty()) {
    if (ok) *ok = true;
    return Money();
  }
  return Money::fromAmountText(text, ok);
}

QStringList topupItems() { return {QStringLiteral("01 : Topup Saldo")}; }

bool isTopupCode(const QString& kode) {
  for (const QString& item : topupItems())
    if (!kode.isEmpty() && AmbilBagian(item, QStringLiteral(":"), 1) == kode) return true;
  return false;
}

bool asksDate(const QDate& tanggal) { return tanggal != Clock::today(); }

ServiceOutcome check(DbConnection& conn, const TellerInput& in) {
  const QString k = in.kode;
  bool failed = false;
  // 1. an office that exists (a code of another length would break the key's prefix)
  if (in.kantor.isEmpty() ||
      !exists(conn, QStringLiteral("SELECT kantor_kode FROM data_kantor_master WHERE kantor_kode = ?"), in.kantor,
              &failed)) {
    if (failed) return dbFail(conn);
    return ServiceOutcome::refuse(QStringLiteral("Kantor belum dipilih!"), QStringLiteral("cboKantor"));
  }
  // 2.
  if (in.rekening.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Rekening tabungan belum dipilih!"), QStringLiteral("cmdCari"));
  // 3. only the five codes the form has a mode for
  if (!isTellerCode(k))
    return ServiceOutcome::refuse(QStringLiteral("Jenis transaksi belum dipilih!"), QStringLiteral("cboJenis"));
  const QString harusDiisi = QStringLiteral("Rekening pemindahbukuan harus diisi!");
  const QString ob = QStringLiteral("txtOBRekening");
  // 4.
  if (k == kKodeSetorAntarBank && in.obRekening.isEmpty()) return ServiceOutcome::refuse(harusDiisi, ob);
  // 5.
  if (k == kKodeTransfer && in.obRekening.isEmpty()) return ServiceOutcome::refuse(harusDiisi, ob);
  // 6.
  if (k == kKodeTransfer && in.obRekening == in.rekening)
    return ServiceOutcome::refuse(QStringLiteral("No. Rekening tidak boleh sama dengan sumber rekening!"), ob);
  // a transfer goes only to an account that exists
  if (k == kKodeTransfer &&
      !exists(conn, QStringLiteral("SELECT tab_rekening FROM data_tabungan_master WHERE tab_rekening = ?"),
              in.obRekening, &failed)) {
    if (failed) return dbFail(conn);
    return ServiceOutcome::refuse(QStringLiteral("Rekening pemindahbukuan tidak ditemukan!"), ob);
  }
  // 7.
  if (k == kKodeTarikAntarBank && in.obRekening.isEmpty()) return ServiceOutcome::refuse(harusDiisi, ob);
  // amounts that are no number, negative or beyond the column
  bool okSetor = false, okTarik = false, okBiaya = false, okAkhir = false;
  const Money setor = amount(in.setor, &okSetor);
  const Money tarik = amount(in.tarik, &okTarik);
  amount(in.biaya, &okBiaya);
  const Money akhir = amount(in.saldoAkhir, &okAkhir);
  const QString tidakValid = QStringLiteral("Jumlah tidak valid!");
  if (!okSetor || setor.isNegative()) return ServiceOutcome::refuse(tidakValid, QStringLiteral("txtJumlahSetor"));
  if (!okTarik || tarik.isNegative()) return ServiceOutcome::refuse(tidakValid, QStringLiteral("txtJumlahTarik"));
  if (!okBiaya) return ServiceOutcome::refuse(tidakValid, QStringLiteral("txtBiaya"));
  // 8. (the focus stays)
  if (!okAkhir || akhir.isNegative()) return ServiceOutcome::refuse(QStringLiteral("Saldo akhir kurang dari nol"));
  // 9.
  if (setor.isZero() && (k == kKodeSetorAntarBank || k == kKodeSetor))
    return ServiceOutcome::refuse(QStringLiteral("Jumlah setor tidak boleh NOL"), QStringLiteral("txtJumlahSetor"));
  // 10.
  if (tarik.isZero() && (k == kKodeTarikAntarBank || k == kKodeTransfer || k == kKodeTarik))
    return ServiceOutcome::refuse(QStringLiteral("Jumlah tarik tidak boleh NOL"), QStringLiteral("txtJumlahTarik"));
  return {};
}

std::vector<TransLeg> legs(const TellerInput& in) {
  const bool setorSide = in.kode == kKodeSetor || in.kode == kKodeSetorAntarBank;
  const Money setor = setorSide ? amount(in.setor, nullptr) : Money();
  const Money tarik = setorSide ? Money() : amount(in.tarik, nullptr);
  const bool transfer = in.kode == kKodeTransfer;
  const QString kuitansi = transfer ? QStringLiteral("14-") + rekeningTanpaTitik(in.rekening) : QString();
  const QString uraian = in.keterangan.trimmed();

  TransLeg first;
  first.key = TransKeys::teller(in.kantor, in.kode, in.tanggal);
  first.tanggal = in.tanggal;
  first.kode = in.kode;
  first.kantor = in.kantor;
  first.rekening = in.rekening;
  first.nasabah = in.nasabah;
  first.masuk = setor;
  first.keluar = tarik;
  first.bea = Money();  // the teller charges no fee
  first.obRekening = (in.kode == kKodeSetor || in.kode == kKodeTarik) ? QString() : in.obRekening;
  first.kuitansi = kuitansi;
  first.uraian = uraian;
  first.alias = in.alias;
  if (transfer) return TransPosting::transferPair(first, in.obRekening);
  return {first};
}

namespace {
QString entryDate(const QDate& d) { return d.toString(Qt::ISODate); }
}  // namespace

QStringList entryFigures(const TellerInput& in) {
  return {in.kantor, in.rekening, in.kode, in.obRekening, entryAmount(in.setor), entryAmount(in.tarik), entryAmount(in.biaya),
          in.keterangan.trimmed(), entryDate(in.tanggal), in.alias};
}

QString entryLabel(const TellerInput& in) {
  const bool setorSide = in.kode == kKodeSetor || in.kode == kKodeSetorAntarBank;
  const Money m = amount(setorSide ? in.setor : in.tarik, nullptr);
  const QString what = in.kode == kKodeTransfer ? QStringLiteral("Pemindahbukuan %1 dari %2 ke %3")
                                                       .arg(Fmt::angka(m), in.rekening, in.obRekening)
                       : setorSide ? QStringLiteral("Setoran %1 ke %2").arg(Fmt::angka(m), in.rekening)
                                   : QStringLiteral("Penarikan %1 dari %2").arg(Fmt::angka(m), in.rekening);
  return what;
}

QStringList entryFigures(const TopupInput& in) {
  return {in.kantor, in.rekening, in.kode, entryAmount(in.setor), in.keterangan.trimmed(), entryDate(in.tanggal), in.alias};
}

QString entryLabel(const TopupInput& in) {
  return QStringLiteral("Top up %1 ke %2").arg(Fmt::angka(amount(in.setor, nullptr)), in.rekening);
}

namespace {
PostingResult declined() {
  PostingResult r;
  r.outcome = ServiceOutcome::declined();
  return r;
}

// A press whose entry's last try was not known: that try found standing (its keys for the slip)
// before the checks under the locks refuse what it did (a withdrawal it already paid out).
bool firstTry(DbConnection& conn, PostingEntry* entry, PostingResult* r) {
  r->outcome = earlierEntry(conn, entry);
  if (r->outcome.earlier) r->keys = TransPosting::keysOfEntryResult(r->outcome.message);
  return !r->ok() || r->outcome.earlier;
}
}  // namespace

PostingResult post(DbConnection& conn, const TellerInput& in, PostingEntry* entry) {
  if (entry && !entry->enter(entryFigures(in), entryLabel(in))) return declined();
  if (PostingResult first; firstTry(conn, entry, &first)) return first;
  TxOptions withEntry;
  withEntry.entry = entry;
  std::vector<TransLeg> l = legs(in);
  // The balances are read again under the account's row lock as the leg is posted: another clerk
  // may have posted since the form showed them. Neither may go below zero: the one at the end of
  // the working date (what the form shows) and the current one, which a back-dated withdrawal
  // would otherwise overdraw by what was taken out after that date.
  l.front().checkBalance = true;
  if (in.kode != kKodeTransfer) return TransPosting::post(conn, l, {}, {}, &withEntry);
  // a transfer: both rows first, in the one order every posting takes them
  return TransPosting::post(
      conn, l,
      [&](std::vector<TransLeg>&) {
        return TransPosting::lockAccounts(conn, {in.rekening, in.obRekening});
      },
      {}, &withEntry);
}

ServiceOutcome checkTopup(DbConnection& conn, const TopupInput& in) {
  bool failed = false;
  if (in.kantor.isEmpty() ||
      !exists(conn, QStringLiteral("SELECT kantor_kode FROM data_kantor_master WHERE kantor_kode = ?"), in.kantor,
              &failed)) {
    if (failed) return dbFail(conn);
    return ServiceOutcome::refuse(QStringLiteral("Kantor belum dipilih!"), QStringLiteral("cboKantor"));
  }
  if (in.rekening.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Rekening tabungan belum dipilih!"), QStringLiteral("cmdCari"));
  // only a code the kind list offers (a typed code it does not offer is not chosen)
  if (!isTopupCode(in.kode))
    return ServiceOutcome::refuse(QStringLiteral("Jenis transaksi belum dipilih!"), QStringLiteral("cboJenis"));
  bool ok = false;
  const Money m = amount(in.setor, &ok);
  if (!ok || in.setor.trimmed().isEmpty() || m.isNegative())
    return ServiceOutcome::refuse(QStringLiteral("Jumlah tidak valid!"), QStringLiteral("txtJumlahSetor"));
  return {};
}

PostingResult postTopup(DbConnection& conn, const TopupInput& in, PostingEntry* entry) {
  if (entry && !entry->enter(entryFigures(in), entryLabel(in))) return declined();
  if (PostingResult first; firstTry(conn, entry, &first)) return first;
  TxOptions withEntry;
  withEntry.entry = entry;
  TransLeg leg;
  leg.key = TransKeys::topup(in.kantor, in.kode, in.tanggal);
  leg.tanggal = in.tanggal;
  leg.kode = in.kode;
  leg.kantor = in.kantor;
  leg.rekening = in.rekening;
  leg.nasabah = in.nasabah;
  leg.masuk = amount(in.setor, nullptr);
  leg.kuitansi = in.kode == Teller::kKodeTransfer ? QStringLiteral("14-") + rekeningTanpaTitik(in.rekening) : QString();
  leg.uraian = in.keterangan.trimmed();
  leg.alias = in.alias;
  return TransPosting::post(
      conn, {leg}, [&](std::vector<TransLeg>&) { return TransPosting::lockAccounts(conn, {in.rekening}); }, {},
      &withEntry);
}

}  // namespace Teller

Result<std::optional<QString>> Teller::selfServiceAccount(DbConnection& conn, const QString& kode) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT mandiri_rekening FROM data_mandiri_produk WHERE mandiri_kode = ?"), conn, {kode}))
    return Result<std::optional<QString>>::failure(rs.lastError());
  if (rs.AtEnd()) return std::optional<QString>();
  return std::optional<QString>(rs.text(QStringLiteral("mandiri_rekening")));
}
