#include "accounts/AccountSearch.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "accounts/AccountService.h"
#include "core/Format.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/LikePattern.h"

bool AccountSearch::searchesOnTyping(const QString& text) { return text.trimmed().size() >= 3; }

QString AccountSearch::statement(const QString& mode) { return statementOf(mode, false); }

std::vector<BackgroundList::Step> AccountSearch::steps(const QString& text, const QString& mode) {
  const QString pattern = likeContains(text);
  const QVariantList four{pattern, pattern, pattern, pattern};
  const QString limit = QStringLiteral(" LIMIT %1").arg(kFirstScreen);
  return {
      // the holders whose name begins with the text, through the name index
      {statementOf(mode, true) + limit, {likePrefix(text)}},
      {statement(mode) + limit, four, true},  // the first screenful, when the index found none
      {statement(mode), four},
  };
}

QStringList AccountSearch::rowCells(const DbRecordSource& rs) { return cellsOf(rs, 0); }

QString AccountSearch::statementOf(const QString& mode, bool prefixOnly) {
  // The holder's name and address come from a join; the address on one line as the list shows it.
  static const QString alamat = QStringLiteral(
      "COALESCE(REPLACE(REPLACE(REPLACE(n.nasabah_alamat_lengkap, '\\r\\n', ' '), '\\r', ' '), '\\n', ' '), '')");
  QString sql = QStringLiteral(
                    "SELECT m.tab_rekening, m.tab_kantor, m.tab_status, m.tab_alternatif, m.tab_nasabah, "
                    "m.tab_tgl_buka, %1 as Status, m.tab_va_bni, COALESCE(n.nasabah_kelas, '') as Kelas, "
                    "CONCAT(m.tab_produk, ' : ', COALESCE(p.produk_nama, '')) as Produk, "
                    "COALESCE(n.nasabah_nama_lengkap, '') as Nama, %2 as Alamat "
                    "FROM data_tabungan_master m "
                    "LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah "
                    "LEFT JOIN data_tabungan_produk p ON p.produk_kode = m.tab_produk ")
                    .arg(accountStatusSql(QStringLiteral("m.tab_status")), alamat);
  const QString cond = prefixOnly ? QStringLiteral("n.nasabah_nama_lengkap LIKE ?")
                                  : QStringLiteral("m.tab_rekening LIKE ? OR m.tab_alternatif LIKE ? "
                                                   "OR COALESCE(n.nasabah_nama_lengkap, '') LIKE ? OR %1 LIKE ?")
                                        .arg(alamat);
  if (mode == QLatin1String("VA"))
    sql += QStringLiteral("WHERE (") + cond + QStringLiteral(") AND m.tab_status=1 AND m.tab_va_bni = '' ");
  else
    sql += QStringLiteral("WHERE ") + cond;
  return sql;
}

bool AccountSearch::open(const QString& text, const QString& mode, DbRecordSource& rs) {
  const QString pattern = likeContains(text);
  if (!rs.Open(statement(mode), conn_, {pattern, pattern, pattern, pattern})) {
    error_ = rs.lastError();
    return false;
  }
  return true;
}

QStringList AccountSearch::cellsOf(const DbRecordSource& rs, int r) {
  enum { cRek, cKantor, cStatusCode, cAlt, cNasabah, cTgl, cStatus, cVa, cKelas, cProduk, cNama, cAlamat };
  auto text = [&rs, r](int col) {
    const QVariant v = rs.valueAt(r, col);
    return v.isNull() ? QString() : v.toString();
  };
  const QVariant tgl = rs.valueAt(r, cTgl);
  const QString tglBuka = tgl.isNull() ? QString() : Fmt::tanggal(tgl.toDate());
  return QStringList{QString(),     text(cRek),    text(cKantor), text(cAlt),   text(cNama),
                     text(cAlamat), text(cStatus), text(cNasabah), text(cProduk), tglBuka,
                     text(cKelas),  QStringLiteral("0"), text(cVa)};
}

bool AccountSearch::search(const QString& text, const QString& mode, std::vector<QStringList>& rows) {
  rows.clear();
  DbRecordSource rs;
  if (!open(text, mode, rs)) return false;
  rows.reserve(static_cast<size_t>(rs.Count()));
  for (int r = 0; r < rs.Count(); ++r) rows.push_back(cellsOf(rs, r));
  return true;
}

namespace AccountPick {
namespace {

struct Mode {
  const char* mode;
  const char* form;
  QList<AccountTarget> boxes;
};

const QList<Mode>& table() {
  using C = AccountSearch::Column;
  auto t = [](const char* box, int col) { return AccountTarget{QLatin1String(box), col}; };
  const QList<AccountTarget> teller{t("txtNasabahID", C::NasabahID), t("txtNoRekening", C::Rekening),
                                    t("txtRekAlternatif", C::Alternatif), t("txtNamaLengkap", C::Nama),
                                    t("txtAlamat", C::Alamat), t("txtProduk", C::Produk), t("txtKelas", C::Kelas)};
  const QList<AccountTarget> norek{t("txtNorek", C::Rekening), t("txtNama", C::Nama)};
  static const QList<Mode> modes{
      {"TabTrans", "frmTabTrans", teller},
      {"TarikTabungan", "frmTabTrans", {t("txtOBRekening", C::Rekening), t("txtOBNama", C::Nama)}},
      {"TabTransTopup", "frmTabTransTopup", teller},
      {"TabKolektif", "frmTabTransKolektif", norek},
      {"CetakBuku", "frmTabBukuCetak",
       {t("txtNasabahID", C::NasabahID), t("txtNoRekening", C::Rekening), t("txtRekAlternatif", C::Alternatif),
        t("txtNamaLengkap", C::Nama), t("txtAlamat", C::Alamat), t("txtTglReg", C::TglBuka),
        t("txtProduk", C::Produk)}},
      {"TabLaporan", "frmTabLapRinci", {t("txtNoRekening", C::Rekening), t("txtNamaLengkap", C::Nama)}},
      {"TabLaporanRekap", "frmTabLapRekap", norek},
      {"TabLaporanKhusus", "frmTabLapKhusus", norek},
      {"TabMonitor", "frmTabMonitor", norek},
      {"Tagihan", "frmTagihan", {t("txtNorek", C::Rekening), t("txtNama", C::Nama), t("txtKelas", C::Kelas)}},
      {"TagihanBayar", "frmTagihanBayar", {t("txtRekTujuan", C::Rekening), t("txtAtasNama", C::Nama)}},
      {"TagihanTambahan1", "frmTabTagihanTambah", {t("txtNorek", C::Rekening), t("txtNorekNama", C::Nama)}},
      {"TagihanTambahan2", "frmTabTagihanTambah",
       {t("txtNorekTujuan", C::Rekening), t("txtNorekTujuanNama", C::Nama)}},
      {"TagihanTrans", "frmTagihanDaftar",
       {t("txtNoRekening", C::Rekening), t("txtNamaLengkap", C::Nama), t("txtNasabahID", C::NasabahID),
        t("txtKelas", C::Kelas)}},
      {"VA", "frmVATabungan",
       {t("txtNorek", C::Rekening), t("txtStambuk", C::Alternatif), t("txtNama", C::Nama),
        t("txtDeskripsi", C::Nama)}},
      {"DaftarUlang", "frmSetupDaftarUlang", {t("txtRekening", C::Rekening), t("txtRekNama", C::Nama)}},
      {"TabTransDu", "frmTabTransDU", teller},
      {"Beasiswa", "frmTabTransBeasiswaEdit",
       {t("txtNoRekening", C::Rekening), t("txtNamaLengkap", C::Nama), t("txtKelas", C::Kelas)}},
  };
  return modes;
}

const Mode* find(const QString& mode) {
  for (const Mode& m : table())
    if (QLatin1String(m.mode) == mode) return &m;
  return nullptr;
}

QWidget* findNamed(const QString& name) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == name) return w;
    if (auto* child = w->findChild<QWidget*>(name)) return child;
  }
  return nullptr;
}

}  // namespace

QString targetForm(const QString& mode) {
  const Mode* m = find(mode);
  return m ? QLatin1String(m->form) : QString();
}

QList<AccountTarget> targets(const QString& mode) {
  const Mode* m = find(mode);
  return m ? m->boxes : QList<AccountTarget>{};
}

QStringList modes() {
  QStringList out;
  for (const Mode& m : table()) out << QLatin1String(m.mode);
  return out;
}

QWidget* findTarget(const QString& mode, QWidget* opener) {
  const QString form = targetForm(mode);
  if (form.isEmpty()) return nullptr;
  for (QWidget* w = opener; w; w = w->parentWidget())
    if (w->objectName() == form) return w;
  return findNamed(form);
}

QWidget* box(QWidget* form, const QString& name) {
  if (!form) return nullptr;
  for (QWidget* w : form->findChildren<QWidget*>(name))
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) return w;
  return nullptr;
}

QString boxText(QWidget* form, const QString& name) {
  QWidget* w = box(form, name);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText();
  if (auto* t = qobject_cast<QTextEdit*>(w)) return t->toPlainText();
  return {};
}

bool setBoxText(QWidget* form, const QString& name, const QString& text) {
  QWidget* w = box(form, name);
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
  else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->setPlainText(text);
  else if (auto* t = qobject_cast<QTextEdit*>(w)) t->setPlainText(text);
  else return false;
  return true;
}

QStringList write(QWidget* target, const QString& mode, const QStringList& row) {
  QStringList written;
  if (!target) return written;
  // A direct signal connection runs the box's change handler inside setText, so each handler
  // sees the boxes before it already filled and the ones after it not yet.
  for (const AccountTarget& t : targets(mode))
    if (setBoxText(target, t.box, row.value(t.column))) written << t.box;
  return written;
}

}  // namespace AccountPick
