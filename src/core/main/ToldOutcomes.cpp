#include "core/main/ToldOutcomes.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Clock.h"
#include "core/Format.h"
#include "core/ui/DialogLook.h"
#include "core/ui/ListView.h"

namespace {
constexpr unsigned kYellow = 0x00C0FFFF;  // light yellow
// The lines the notice says at most; the rest are in the day's list (a notice of thousands of lines
// would hold the window while it is laid out, and is read in the list).
constexpr qsizetype kNoticeLines = 20;

// A notice's face: the text and its two buttons, none of which ever takes the keyboard.
QLabel* buildFace(QFrame* frame, QPushButton** daftar, QPushButton** tutup) {
  frame->setFrameStyle(QFrame::Box | QFrame::Plain);
  frame->setFocusPolicy(Qt::NoFocus);
  DialogLook::setBackground(frame, kYellow);
  QLabel* text = DialogLook::label(frame, "lblTold", {});
  text->setWordWrap(true);
  text->setTextInteractionFlags(Qt::NoTextInteraction);
  *daftar = DialogLook::button(frame, "cmdDaftar", QStringLiteral("Daftar"));
  *tutup = DialogLook::button(frame, "cmdTutup", QStringLiteral("Tutup"));
  // Keys typed for the form never reach it: only a click answers it.
  for (QPushButton* b : {*daftar, *tutup}) b->setFocusPolicy(Qt::NoFocus);
  auto* row = new QHBoxLayout(frame);
  row->addWidget(text, 1);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(*daftar);
  buttons->addWidget(*tutup);
  buttons->addStretch();
  row->addLayout(buttons);
  return text;
}
}  // namespace

ToldNotice::ToldNotice(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("toldNotice"));
  lblTold_ = buildFace(this, &cmdDaftar, &cmdTutup);
  connect(cmdTutup, &QPushButton::clicked, this, &ToldNotice::dismiss);
  connect(cmdDaftar, &QPushButton::clicked, this, &ToldNotice::listAsked);
  // the copy over a modal window follows it: it goes when that window goes, and comes over the
  // next one
  follow_ = new QTimer(this);
  follow_->setInterval(250);
  connect(follow_, &QTimer::timeout, this, &ToldNotice::followModal);
  hide();
}

QString ToldNotice::wording() const {
  QStringList parts;
  if (!note_.isEmpty()) parts << note_;
  if (!shown_.isEmpty()) {
    QStringList lines = shown_.mid(0, kNoticeLines);
    if (shown_.size() > kNoticeLines)
      lines << QStringLiteral("... dan %1 hasil lainnya: lihat \"Hasil Penyimpanan\" (F12).").arg(shown_.size() - kNoticeLines);
    parts << EntryBook::toldText(lines);
  }
  return parts.join(QStringLiteral("\n\n"));
}

void ToldNotice::tell(const QStringList& lines) {
  if (lines.isEmpty()) return;
  shown_ << lines;
  refresh();
  QApplication::alert(window());
}

void ToldNotice::say(const QString& note) {
  if (note_ == note) return;
  note_ = note;
  refresh();
}

void ToldNotice::dismiss() {
  shown_.clear();
  note_.clear();
  refresh();
}

QString ToldNotice::text() const { return isHidden() ? QString() : lblTold_->text(); }

QWidget* ToldNotice::overModal() const { return floating_ && floating_->isVisible() ? floating_.data() : nullptr; }

void ToldNotice::refresh() {
  const QString words = wording();
  lblTold_->setText(words);
  setVisible(!words.isEmpty());
  if (words.isEmpty()) {
    follow_->stop();
    if (floating_) floating_->deleteLater();
    return;
  }
  follow_->start();
  followModal();
}

// Over the modal window the clerk has before them, a copy that takes no focus.
void ToldNotice::followModal() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal && modal->window() == window()) modal = nullptr;
  if (!modal || modal != modal_) {
    if (floating_) floating_->deleteLater();
    floating_ = nullptr;
    modal_ = modal;
  }
  const QString words = wording();
  if (!modal || words.isEmpty()) return;
  if (!floating_) {
    floating_ = new QFrame(modal, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                      Qt::WindowDoesNotAcceptFocus);
    floating_->setObjectName(QStringLiteral("toldNoticeOverModal"));
    floating_->setAttribute(Qt::WA_ShowWithoutActivating);
    floating_->installEventFilter(this);
    QPushButton* daftar = nullptr;
    QPushButton* tutup = nullptr;
    lblFloating_ = buildFace(floating_, &daftar, &tutup);
    daftar->hide();  // the list opens from the main window, once the desk is closed
    connect(tutup, &QPushButton::clicked, this, &ToldNotice::dismiss);
  }
  lblFloating_->setText(words);
  // along the top of the modal window, as wide as it
  const QRect frame = modal->frameGeometry();
  const int width = qMax(frame.width(), 360);
  floating_->setFixedWidth(width);
  floating_->adjustSize();
  floating_->move(frame.left(), qMax(0, frame.top() - floating_->height()));
  if (!floating_->isVisible()) floating_->show();
}

bool ToldNotice::eventFilter(QObject* watched, QEvent* event) {
  // A window manager (or a platform) that makes the copy the active window anyway: the keyboard
  // goes straight back to the window the clerk types in.
  if (watched == floating_ && event->type() == QEvent::WindowActivate && modal_) modal_->activateWindow();
  return QFrame::eventFilter(watched, event);
}

// ---- the list ----

void showToldList(QWidget* parent, const QList<ToldOutcome>& told) {
  auto* d = new QDialog(parent);
  d->setObjectName(QStringLiteral("frmHasilDiberitahu"));
  d->setAttribute(Qt::WA_DeleteOnClose);
  DialogLook::fixedDialog(d);
  d->setWindowModality(Qt::ApplicationModal);
  auto* list = new ListView(d);
  list->setObjectName(QStringLiteral("ListView1"));
  list->setColumns({{QString(), 0}, {QStringLiteral("Diberitahu"), 1200}, {QStringLiteral("Hasil"), 10000}});
  std::vector<QStringList> rows;
  const QDate today = Clock::today();
  for (auto it = told.crbegin(); it != told.crend(); ++it) {
    const QString at = it->at.date() == today ? it->at.toString(QStringLiteral("HH:mm:ss"))
                                              : it->at.toString(QStringLiteral("dd/MM HH:mm"));
    rows.push_back({QString(), at, it->text});
  }
  list->setRows(std::move(rows));
  auto* cmdTutup = DialogLook::button(d, "cmdTutup", QStringLiteral("Tutup"));
  QObject::connect(cmdTutup, &QPushButton::clicked, d, &QDialog::close);
  auto* layout = new QVBoxLayout(d);
  layout->addWidget(DialogLook::titleLabel(d, QStringLiteral("Hasil Penyimpanan")));
  layout->addWidget(DialogLook::subtitleLabel(
      d,
      QStringLiteral("Hasil yang sebelumnya belum diketahui, diberitahukan tanggal ") + Fmt::tanggal(Clock::today())));
  layout->addWidget(list, 1);
  layout->addLayout(DialogLook::buttonRow({cmdTutup}));
  DialogLook::fixSize(d, 12000, 5400);
  d->show();
  cmdTutup->setFocus();
}
