/*
 * Corrects the amount of one validated fee payment. TransID is set through its property before the
 * window shows. The first show loads both legs of that transfer into legs_ and lists them.
 * Validasi checks the typed amount against those legs, asks for confirmation and writes the
 * correction through entry_, which the close guard watches. On success the change is announced,
 * the schedule is recomputed for the accounts of qualifying legs, and the window accepts so its
 * callers close too.
 */
#include "fees/frmTabInfoSppEdit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/DataEvents.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/ui/AmountBox.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/EntryCloseGuard.h"
#include "core/ui/ListFill.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"

frmTabInfoSppEdit::frmTabInfoSppEdit(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTabInfoSppEdit"));
  DialogLook::fixedDialog(this);
  lblJudul = DialogLook::titleLabel(this, QStringLiteral("EDIT PEMBAYARAN"));
  lblSubJudul =
      DialogLook::subtitleLabel(this, QStringLiteral("Form ini untuk edit pembayaran iuran pondok dan makan"));
  Label4 = DialogLook::label(this, "Label4", QStringLiteral("Nominal Edit Rp."));
  txtNominal = new QLineEdit(this);
  txtNominal->setObjectName(QStringLiteral("txtNominal"));
  txtNominal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The box starts at 0, and Validasi passes that text to checkCorrection like any typed value.
  txtNominal->setText(QStringLiteral("0"));
  AmountBox::attach(txtNominal);
  cmdValidasi = DialogLook::button(this, "cmdValidasi", QStringLiteral("Validasi"));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("Keluar"));
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->header()->setSectionsClickable(false);

  auto* h = new QHBoxLayout;
  h->addWidget(Label4);
  h->addWidget(txtNominal);
  h->addStretch(1);
  h->addWidget(cmdValidasi);
  h->addWidget(cmdKeluar);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(h);
  v->addWidget(ListView1);
  // wide enough for the list's columns with room for the whole keys and dates
  DialogLook::fixSize(this, 11700, 5190);
  TabelTrans();

  connect(cmdValidasi, &QPushButton::clicked, this, [this] { Validasi(); });
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
  // a correction whose outcome is not known is said before the window goes
  EntryCloseGuard::watch(this, {&entry_});
}

void frmTabInfoSppEdit::showEvent(QShowEvent* e) {
  Form_Load();
  QDialog::showEvent(e);
}

void frmTabInfoSppEdit::Form_Load() {
  if (loaded_) return;
  loaded_ = true;
  DataTrans();
}

void frmTabInfoSppEdit::TabelTrans() {
  // Nine columns. The first is empty and zero width; the last holds the leg's account number and
  // is zero width too, so it is carried but hidden.
  ListView1->setColumns({{QString(), 0, Qt::AlignLeft},
                         {QStringLiteral("TransID"), 1400, Qt::AlignCenter},
                         {QStringLiteral("Tanggal"), 1000, Qt::AlignCenter},
                         {QStringLiteral("Kode"), 600, Qt::AlignRight},
                         {QStringLiteral("Ket"), 3000, Qt::AlignLeft},
                         {QStringLiteral("Jumlah"), 1000, Qt::AlignRight},
                         {QStringLiteral("User"), 1000, Qt::AlignLeft},
                         {QStringLiteral("Date"), 1500, Qt::AlignLeft},
                         {QStringLiteral("Rek"), 0, Qt::AlignLeft}});
}

void frmTabInfoSppEdit::DataTrans() {
  QPointer<frmTabInfoSppEdit> self(this);
  BusyCursor busy;
  // legs_ is replaced by what the server returns for TransID. Validasi works only on these loaded
  // legs, never on the list cells.
  const ServiceOutcome o = FeeHistory::loadPair(KoneksiUtama(), TransID, &legs_);
  busy.end();
  if (!self) return;
  std::vector<QStringList> cells;
  for (const CorrectionLeg& l : legs_)
    cells.push_back(
        {QString(), l.transId, l.tanggal, l.kode, l.uraian, Fmt::angka(l.jumlah), l.alias, l.regDate, l.rekening});
  ListFill::show(ListView1, Rows::of(std::move(cells)));
  if (!o.ok()) Messages::dbError(o.message, this);
}

void frmTabInfoSppEdit::Validasi() {
  Money amount;
  // The typed text is checked against the loaded legs and converted; amount is needed only for the
  // write below.
  const ServiceOutcome c = FeeHistory::checkCorrection(legs_, txtNominal->text(), &amount);
  // A false result means the check failed and nothing is written.
  if (!showOutcome(c, this)) return;
  if (!Messages::question(QStringLiteral("Apakah yakin akan validasi transaksi ini?"), MsgButtons::YesNo, this)) return;
  QPointer<frmTabInfoSppEdit> self(this);
  BusyCursor busy;
  // Both legs are corrected under the session's user alias, and the correction's key is recorded
  // in entry_.
  const ServiceOutcome o = FeeHistory::correct(KoneksiUtama(), legs_, amount, session().xUserAlias, &entry_);
  busy.end();
  if (!self) return;
  // not saved, or not known yet: the form (and the entry's key) stays
  if (!showOutcome(o, this)) return;
  // Other screens hear that transactions changed only after a confirmed save.
  DataEvents::announce(DataKind::Transactions);
  // the student's fee schedule follows the new amount
  for (const CorrectionLeg& l : legs_)
    if (l.transId.mid(2, 2) == QLatin1String("14"))
      KoneksiUtama().Execute(QStringLiteral("CALL HitungSppMakan(?)"), {l.rekening});
  // found standing from a press whose answer was lost: said so, nothing written again
  Messages::information(o.earlier ? standsEarlierText(o.message) : QStringLiteral("Validasi Sukses"), this);
  // Accepting is the signal the history window acts on, and through it the fee information window.
  accept();
}
