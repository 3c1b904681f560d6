#include "customers/CustomerSearch.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/LikePattern.h"
#include "customers/CustomerService.h"

bool CustomerSearch::searchesOnTyping(const QString& text) {
  return CustomerService::trimBlanks(text).size() >= 3;
}

namespace {
const char* const kColumns =
    "SELECT nasabah_id, nasabah_kantor, nasabah_alt1, nasabah_nama_lengkap, "
    "nasabah_anggota as Anggota, nasabah_pns as Pns, nasabah_kelas, "
    "nasabah_alamat_lengkap, nasabah_status "
    "FROM data_nasabah_master ";
const char* const kWhere =
    "WHERE nasabah_id LIKE ? OR nasabah_alt1 LIKE ? "
    "OR nasabah_nama_lengkap LIKE ? OR nasabah_alamat_lengkap LIKE ?";
}  // namespace

QStringList CustomerSearch::cells(const DbRecordSource& rs, int r) {
  const int cId = 0, cKantor = 1, cAlt1 = 2, cNama = 3, cAnggota = 4, cPns = 5, cKelas = 6, cAlamat = 7,
            cStatus = 8;
  auto cell = [&rs, r](int col) {
    const QVariant v = rs.valueAt(r, col);
    return v.isNull() ? QString() : v.toString();
  };
  return QStringList{QString(),     cell(cId),     cell(cKantor), cell(cAlt1), cell(cNama),
                     cell(cAlamat), cell(cStatus), cell(cAnggota), cell(cPns), cell(cKelas)};
}

bool CustomerSearch::search(const QString& text, std::vector<QStringList>& rows) {
  rows.clear();
  const QString pattern = likeContains(text);
  DbRecordSource rs;
  if (!rs.Open(QLatin1String(kColumns) + QLatin1String(kWhere), conn_, {pattern, pattern, pattern, pattern})) {
    error_ = rs.lastError();
    return false;
  }
  rows.reserve(static_cast<size_t>(rs.Count()));
  for (int r = 0; r < rs.Count(); ++r) rows.push_back(cells(rs, r));
  return true;
}

std::vector<BackgroundList::Step> CustomerSearch::steps(const QString& text) {
  const QString pattern = likeContains(text);
  const QString full = QLatin1String(kColumns) + QLatin1String(kWhere);
  return {
      // the names that begin with the text, through the name index
      {QLatin1String(kColumns) + QStringLiteral("WHERE nasabah_nama_lengkap LIKE ? LIMIT %1").arg(kFirstScreen),
       {likePrefix(text)}},
      // the first screenful, when the index found none
      {full + QStringLiteral(" LIMIT %1").arg(kFirstScreen), {pattern, pattern, pattern, pattern}, true},
      {full, {pattern, pattern, pattern, pattern}},
  };
}

namespace PickerHandOver {

QString targetForm(const QString& mode) {
  if (mode == QLatin1String("TabunganMaster")) return QStringLiteral("frmTabMaster");
  if (mode == QLatin1String("ProfilNasabah")) return QStringLiteral("frmNasabahProfil");
  if (mode == QLatin1String("KreditMaster")) return QStringLiteral("frmKreMaster");
  return {};
}

QList<PickerTarget> targets(const QString& mode) {
  if (targetForm(mode).isEmpty()) return {};
  using C = CustomerSearch::Column;
  QList<PickerTarget> t{{QStringLiteral("txtKode"), C::Nasabah},      {QStringLiteral("txtNamaLengkap"), C::Nama},
                        {QStringLiteral("txtAlt1"), C::Alt1},         {QStringLiteral("txtAlamat"), C::Alamat},
                        {QStringLiteral("txtAnggota"), C::Anggota},   {QStringLiteral("txtPns"), C::Pns}};
  if (mode == QLatin1String("TabunganMaster")) t.append({QStringLiteral("txtKelas"), C::Kelas});
  return t;
}

namespace {
QWidget* findNamed(const QString& name) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == name) return w;
    if (auto* child = w->findChild<QWidget*>(name)) return child;
  }
  return nullptr;
}
}  // namespace

QWidget* findTarget(const QString& mode, QWidget* opener) {
  const QString form = targetForm(mode);
  if (form.isEmpty()) return nullptr;
  for (QWidget* w = opener; w; w = w->parentWidget())
    if (w->objectName() == form) return w;
  return findNamed(form);
}

QWidget* box(QWidget* form, const QString& name) {
  if (!form) return nullptr;
  for (QWidget* w : form->findChildren<QWidget*>(name)) {
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) return w;
  }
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
  for (const PickerTarget& t : targets(mode)) {
    // A direct signal connection runs the box's change handler inside setText, so each
    // handler sees the boxes before it already filled and the ones after it not yet.
    if (setBoxText(target, t.box, row.value(t.column))) written << t.box;
  }
  return written;
}

}  // namespace PickerHandOver
