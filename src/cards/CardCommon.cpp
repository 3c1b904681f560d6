#include "cards/CardCommon.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "core/Format.h"
#include "core/browse/Cells.h"
#include "core/db/DbRecordSource.h"
#include "core/image/Picture.h"
#include "core/ui/ListView.h"
#include "core/ui/PhotoBox.h"

namespace Cards {

QString plain(const QVariant& v) { return Cells::plain(v); }
QString cell(const DbRecordSource& rs, const QString& column) { return Cells::cell(rs, column); }
QString amount(const DbRecordSource& rs, const QString& column) { return Cells::amount(rs, column); }

namespace {
QString textOf(const QWidget* w) {
  if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
  if (auto* t = qobject_cast<const QTextEdit*>(w)) return t->toPlainText();
  if (auto* p = qobject_cast<const QPlainTextEdit*>(w)) return p->toPlainText();
  if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  return {};
}
}  // namespace

QString openerText(const QWidget* from, const QString& name) {
  for (const QWidget* w = from; w; w = w->parentWidget()) {
    if (w->objectName() == name) return textOf(w);
    if (auto* box = w->findChild<QWidget*>(name)) return textOf(box);
  }
  return {};
}

QVariant openerProperty(const QWidget* from, const char* name) {
  for (const QWidget* w = from; w; w = w->parentWidget()) {
    const QVariant v = w->property(name);
    if (v.isValid()) return v;
  }
  return {};
}

QLabel* openerPicture(const QWidget* from, const QString& name) {
  for (const QWidget* w = from; w; w = w->parentWidget())
    if (auto* box = w->findChild<QLabel*>(name)) return box;
  return nullptr;
}

QImage pictureOf(const QLabel* box) {
  if (!box) return {};
  const QPixmap p = box->pixmap();
  return p.isNull() ? QImage() : p.toImage();
}

void fill(ListView* list, std::vector<QStringList>&& rows) {
  list->setRows(std::move(rows));
  if (list->rowCount() > 0) list->setCurrentRow(0);
}

QImage decodePicture(const QByteArray& bytes) { return bytes.isEmpty() ? QImage() : Picture::decode(bytes); }

void showStretched(QLabel* box, const QImage& picture) {
  if (box) PhotoBox::showPicture(box, picture);
}

}  // namespace Cards
