#include "core/main/ToldOutcomes.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Clock.h"
#include "core/Format.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRetry.h"
#include "core/db/PostingEntry.h"
#include "core/ui/DialogLook.h"
#include "core/ui/ListView.h"

// ---- the day's list ----

QString ToldOutcomes::fileBeside(const QString& bookFile) {
  if (bookFile.isEmpty()) return {};
  const QFileInfo book(bookFile);
  return book.dir().filePath(book.completeBaseName() + QStringLiteral(".diberitahu.json"));
}

void ToldOutcomes::open(const QString& file) {
  file_ = file;
  items_.clear();
  if (file_.isEmpty()) return;
  QFile f(file_);
  if (!f.open(QIODevice::ReadOnly)) return;  // nothing told yet
  const QDate today = Clock::today();
  for (const QJsonValue& v : QJsonDocument::fromJson(f.readAll()).array()) {
    const QJsonObject o = v.toObject();
    ToldOutcome t{QDateTime::fromString(o.value(QStringLiteral("at")).toString(), Qt::ISODate),
                  o.value(QStringLiteral("text")).toString()};
    if (t.at.date() == today && !t.text.isEmpty()) items_.append(t);  // the clerk's day only
  }
}

void ToldOutcomes::add(const QStringList& lines) {
  const QDateTime now = Clock::now();
  const QDate today = now.date();
  items_.removeIf([&](const ToldOutcome& t) { return t.at.date() != today; });  // a run past midnight
  for (const QString& line : lines) items_.append({now, line});
  save();
}

void ToldOutcomes::save() const {
  if (file_.isEmpty()) return;
  QJsonArray list;
  for (const ToldOutcome& t : items_)
    list.append(QJsonObject{{QStringLiteral("at"), t.at.toString(Qt::ISODate)}, {QStringLiteral("text"), t.text}});
  QDir().mkpath(QFileInfo(file_).absolutePath());
  QSaveFile f(file_);
  // only this user of the computer reads what the clerk's entries were
  if (!f.open(QIODevice::WriteOnly)) {
    qCWarning(lcDb) << "the day's told outcomes could not be kept:" << f.errorString();
    return;
  }
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  f.write(QJsonDocument(list).toJson(QJsonDocument::Compact));
  if (!f.commit()) qCWarning(lcDb) << "the day's told outcomes could not be kept:" << f.errorString();
}

// ---- the notice ----

ToldNotice::ToldNotice(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("toldNotice"));
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setFocusPolicy(Qt::NoFocus);
  DialogLook::setBackground(this, 0x00C0FFFF);  // light yellow
  lblTold_ = DialogLook::label(this, "lblTold", {});
  lblTold_->setWordWrap(true);
  lblTold_->setTextInteractionFlags(Qt::NoTextInteraction);
  cmdDaftar = DialogLook::button(this, "cmdDaftar", QStringLiteral("Daftar"));
  cmdTutup = DialogLook::button(this, "cmdTutup", QStringLiteral("Tutup"));
  // Keys typed for the form never reach it: only a click answers it.
  for (QPushButton* b : {cmdDaftar, cmdTutup}) b->setFocusPolicy(Qt::NoFocus);
  auto* row = new QHBoxLayout(this);
  row->addWidget(lblTold_, 1);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(cmdDaftar);
  buttons->addWidget(cmdTutup);
  buttons->addStretch();
  row->addLayout(buttons);
  connect(cmdTutup, &QPushButton::clicked, this, &ToldNotice::dismiss);
  connect(cmdDaftar, &QPushButton::clicked, this, &ToldNotice::listAsked);
  retry_ = new QTimer(this);
  retry_->setSingleShot(true);
  retry_->setInterval(300);
  connect(retry_, &QTimer::timeout, this, &ToldNotice::showWhenFree);
  hide();
}

void ToldNotice::tell(const QStringList& lines) {
  waiting_ << lines;
  showWhenFree();
}

void ToldNotice::dismiss() {
  shown_.clear();
  hide();
}

QString ToldNotice::text() const { return isHidden() ? QString() : lblTold_->text(); }

void ToldNotice::showWhenFree() {
  if (waiting_.isEmpty()) return;
  // Between presses only: never while a press runs, nor under a box or a popup the clerk answers.
  if (statementWaitActive() || QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
    retry_->start();
    return;
  }
  shown_ << waiting_;
  waiting_.clear();
  lblTold_->setText(EntryBook::toldText(shown_));
  show();
  QApplication::alert(window());
}

// ---- the list ----

void showToldList(QWidget* parent, const ToldOutcomes& told) {
  auto* d = new QDialog(parent);
  d->setObjectName(QStringLiteral("frmHasilDiberitahu"));
  d->setAttribute(Qt::WA_DeleteOnClose);
  DialogLook::fixedDialog(d);
  d->setWindowModality(Qt::ApplicationModal);
  auto* list = new ListView(d);
  list->setObjectName(QStringLiteral("ListView1"));
  list->setColumns({{QString(), 0}, {QStringLiteral("Diberitahu"), 1200}, {QStringLiteral("Hasil"), 10000}});
  std::vector<QStringList> rows;
  for (auto it = told.items().crbegin(); it != told.items().crend(); ++it)
    rows.push_back({QString(), it->at.toString(QStringLiteral("HH:mm:ss")), it->text});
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
