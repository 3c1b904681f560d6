#include "core/ui/DialogLook.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "core/Session.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/PanelText.h"
#include "core/ui/Twips.h"
#include "core/ui/WindowKeys.h"

namespace {

constexpr char kTabFocusKept[] = "olvenixTabFocus";

// A read-only box leaves the Tab order (keeping its policy to give back when it is editable again).
void applyTabStop(QLineEdit* e) {
  const QVariant kept = e->property(kTabFocusKept);
  if (e->isReadOnly()) {
    if (e->focusPolicy() & Qt::TabFocus) {
      e->setProperty(kTabFocusKept, int(e->focusPolicy()));
      e->setFocusPolicy(Qt::ClickFocus);
    }
  } else if (kept.isValid()) {
    e->setFocusPolicy(Qt::FocusPolicy(kept.toInt()));
    e->setProperty(kTabFocusKept, QVariant());
  }
}

// Follows the boxes' read-only state as the screen changes it.
class BoxManners : public QObject {
public:
  static BoxManners* instance() {
    static BoxManners* m = new BoxManners(qApp);
    return m;
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::ReadOnlyChange)
      if (auto* box = qobject_cast<QLineEdit*>(o)) applyTabStop(box);
    return false;
  }

private:
  using QObject::QObject;
};

// The account, customer and inter-bank pickers by keyboard: in the search box the arrow keys move
// through the list and Enter searches at once and goes into the list; in the list Enter takes the
// row, as "Ambil " does. A held Enter searches once and takes no row: its repeats never come here
// (WindowKeys), so the next Enter that takes a row is one the clerk pressed after seeing the list.
class PickerKeys : public QObject {
public:
  PickerKeys(QObject* parent, const DialogLook::PickerFace& f) : QObject(parent), f_(f) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    ListView* list = f_.ListView1;
    if (o == f_.txtCari) {
      if (key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
        if (list->rowCount() == 0) return true;
        const int step = (key == Qt::Key_PageDown || key == Qt::Key_PageUp) ? 10 : 1;
        const int dir = (key == Qt::Key_Down || key == Qt::Key_PageDown) ? step : -step;
        const int row = std::clamp(list->currentRow() < 0 ? 0 : list->currentRow() + dir, 0, list->rowCount() - 1);
        list->setCurrentRow(row);
        return true;
      }
      if (enter) {
        f_.cmdCari->click();
        if (list->rowCount() > 0) {
          if (list->currentRow() < 0) list->setCurrentRow(0);
          list->setFocus();
        }
        return true;
      }
    } else if (o == list && enter) {
      f_.cmdAmbil->click();
      return true;
    }
    return false;
  }

private:
  DialogLook::PickerFace f_;
};

QSize frameExtra(const QWidget* w) {
  if (w->isVisible() && w->frameGeometry().size() != w->size()) return w->frameGeometry().size() - w->size();
  // not shown yet: the usual title bar and borders
  const QStyle* st = w->style();
  const int border = std::max(4, st->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth));
  const int title = std::max(30, st->pixelMetric(QStyle::PM_TitleBarHeight));
  return {2 * border, title + 2 * border};
}

}  // namespace

namespace {

// Gives a window without a caption the application title in its title bar, where the desktop
// would show the program's file name; the window's own caption (which messages may carry) stays
// empty.
class TitleBars : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && o->isWidgetType()) {
      auto* w = static_cast<QWidget*>(o);
      if (w->isWindow() && w->windowTitle().isEmpty() && w->windowHandle() && w->windowHandle()->title().isEmpty())
        w->windowHandle()->setTitle(Messages::appTitle());
    }
    return false;
  }
};

}  // namespace

namespace DialogLook {

void titleUntitledWindows() {
  static bool installed = false;
  if (installed || !qApp) return;
  installed = true;
  qApp->installEventFilter(new TitleBars(qApp));
}

void settleBoxes(QWidget* screen) {
  if (!screen) return;
  for (QLineEdit* e : screen->findChildren<QLineEdit*>()) {
    if (e->property("olvenixSettled").toBool()) continue;
    e->setProperty("olvenixSettled", true);
    applyTabStop(e);
    e->installEventFilter(BoxManners::instance());
    // setText leaves the cursor at the end, which scrolls a long text to its end
    QObject::connect(e, &QLineEdit::textChanged, e, [e] {
      if (e->isReadOnly() && !e->hasFocus()) e->setCursorPosition(0);
    });
    if (e->isReadOnly()) e->setCursorPosition(0);
  }
}

void settleScreen(QWidget* screen) {
  if (!screen) return;
  settleBoxes(screen);
  titleUntitledWindows();
  WindowKeys::pressButtonsOnEnter();
  WindowKeys::noSurpriseDefaults(screen);
  if (!screen->isWindow()) return;
  const QWidget* near = screen->parentWidget() ? screen->parentWidget()->window() : nullptr;
  QScreen* where = near ? near->screen() : QGuiApplication::primaryScreen();
  if (where) fitToScreen(screen, where->availableGeometry());
}

bool fitToScreen(QWidget* w, const QRect& available) {
  if (!w || available.isEmpty() || !w->layout()) return false;
  const bool fixed = w->minimumSize() == w->maximumSize();
  const QSize design =
      fixed ? w->minimumSize()
            : (w->testAttribute(Qt::WA_Resized) ? w->size() : w->sizeHint()).expandedTo(w->minimumSizeHint());
  const QSize room = available.size() - frameExtra(w);
  if (design.width() <= room.width() && design.height() <= room.height()) return false;

  // The content keeps its design size inside a scroll area that fills the window, and its
  // controls keep their Tab order (moving them into the area would put them in layout order).
  const QList<QWidget*> tabs = WindowKeys::tabOrder(w);
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("screenContent"));
  content->setLayout(w->layout());  // takes the layout and the controls it holds
  content->setMinimumSize(design);
  auto* area = new QScrollArea(w);
  area->setObjectName(QStringLiteral("screenScroll"));
  area->setFrameShape(QFrame::NoFrame);
  area->setFocusPolicy(Qt::NoFocus);  // the first Tab stop stays the window's first control
  area->setWidgetResizable(true);
  area->setWidget(content);
  area->viewport()->setAutoFillBackground(false);  // the window's own background shows through
  content->setAutoFillBackground(false);
  auto* outer = new QVBoxLayout(w);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(area);
  WindowKeys::setTabOrder(tabs);

  QSize fitted = design.boundedTo(room);
  const int bar = w->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  if (design.height() > room.height()) fitted.setWidth(std::min(room.width(), fitted.width() + bar));
  if (design.width() > room.width()) fitted.setHeight(std::min(room.height(), fitted.height() + bar));
  w->setMinimumSize(0, 0);
  w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (fixed)
    w->setFixedSize(fitted);
  else
    w->resize(fitted);
  // wherever it was, the window starts inside the free area
  const QSize extra = frameExtra(w);
  QPoint at = w->pos();
  at.setX(std::clamp(at.x(), available.left(),
                     std::max(available.left(), available.right() - fitted.width() - extra.width())));
  at.setY(std::clamp(at.y(), available.top(),
                     std::max(available.top(), available.bottom() - fitted.height() - extra.height())));
  w->move(at);
  return true;
}

void fixedDialog(QDialog* d) {
  d->setWindowTitle(Messages::appTitle());
  d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void fixSize(QDialog* d, int widthTwips, int heightTwips) {
  d->setFixedSize(d->sizeHint().expandedTo(QSize(Twips::px(widthTwips), Twips::px(heightTwips))));
}

void setBackground(QWidget* w, quint32 bgr) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, colorFromBgr(bgr));
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

void setTextColor(QLabel* l, quint32 bgr) {
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, colorFromBgr(bgr));
  l->setPalette(p);
}

QLabel* label(QWidget* parent, const char* name, const QString& text, bool bold) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QLatin1String(name));
  if (bold) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  return l;
}

QLineEdit* lockedBox(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setReadOnly(true);
  e->setAlignment(Qt::AlignCenter);
  e->setFocusPolicy(Qt::NoFocus);
  e->setStyleSheet(QStringLiteral("QLineEdit { background-color: rgb(224,224,224); }"));
  return e;
}

QLineEdit* maskedBox(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setAlignment(Qt::AlignCenter);
  e->setEchoMode(QLineEdit::Password);
  e->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
  return e;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setAutoDefault(false);  // Enter in a box presses no button; Enter on the button presses it
  WindowKeys::pressButtonsOnEnter();
  return b;
}

void useCourier(QWidget* w) {
  QFont f(QStringLiteral("Courier New"));
  f.setStyleHint(QFont::Monospace);
  f.setPointSizeF(9.75);
  w->setFont(f);
}

QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (QWidget* b : buttons) row->addWidget(b);
  return row;
}

PickerFace pickerFace(QDialog* d, QLabel* title, QLabel* subtitle) {
  PickerFace f;
  f.lblCari = label(d, "lblCari", QStringLiteral("Cari"));
  f.txtCari = new QLineEdit(d);
  f.txtCari->setObjectName(QStringLiteral("txtCari"));
  f.txtCari->setAlignment(Qt::AlignCenter);
  f.cmdCari = button(d, "cmdCari", QStringLiteral("..."));
  f.cmdCari->setFixedWidth(28);
  f.cmdAmbil = button(d, "cmdAmbil", QStringLiteral("Ambil "));
  f.cmdKeluar = button(d, "cmdKeluar", QStringLiteral("Keluar"));
  f.ListView1 = new ListView(d);
  f.ListView1->setObjectName(QStringLiteral("ListView1"));
  auto* search = new QHBoxLayout;
  search->addWidget(f.lblCari);
  search->addWidget(f.txtCari, 1);
  search->addWidget(f.cmdCari);
  search->addSpacing(20);
  search->addWidget(f.cmdAmbil);
  search->addWidget(f.cmdKeluar);
  auto* v = new QVBoxLayout(d);
  v->addWidget(title);
  v->addWidget(subtitle);
  v->addLayout(search);
  v->addWidget(f.ListView1, 1);
  auto* keys = new PickerKeys(d, f);
  f.txtCari->installEventFilter(keys);
  f.ListView1->installEventFilter(keys);
  return f;
}

QLabel* titleLabel(QWidget* parent, const QString& text) {
  QLabel* l = label(parent, "lblJudul", text, true);
  QFont f = l->font();
  f.setPointSize(14);
  l->setFont(f);
  return l;
}

QLabel* subtitleLabel(QWidget* parent, const QString& text) { return label(parent, "lblSubJudul", text); }

void BlokKantor(QLineEdit* txtKdKantor, QWidget* cboKantor) {
  const QString kantor = session().xKantor;
  if (kantor == QLatin1String("00")) return;
  const QString grey = QStringLiteral("background-color: rgb(224,224,224);");
  txtKdKantor->setText(kantor);
  txtKdKantor->setReadOnly(true);
  txtKdKantor->setStyleSheet(grey);
  cboKantor->setEnabled(false);
  cboKantor->setStyleSheet(grey);
}

}  // namespace DialogLook
