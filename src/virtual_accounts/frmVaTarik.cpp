/*
 * Withdraws from the virtual-account balance. The top boxes show the total received, the total
 * withdrawn and what is available (SaldoVa, from VaTarikService::totals), the fee, and the typed
 * amount with the fee added (HitungJumlah). The list shows earlier withdrawals with their count
 * and sum (DataTarik). Validasi enters the figures into entry_, checks them against the shown
 * available amount, asks the clerk, then sends the request through the service. Bersih resets the
 * boxes and reloads both the totals and the list. Form_Load must run after construction to fill
 * the window.
 */
#include "virtual_accounts/frmVaTarik.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Clock.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/spreadsheet/ListExport.h"
#include "core/ui/AmountBox.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/EntryCloseGuard.h"
#include "core/ui/Kit.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"
#include "core/ui/WindowKeys.h"
#include "virtual_accounts/VaTarikService.h"

// entry_ is keyed by the kind "va-tarik" and by the service's entryWhere, and is watched on close
// just below.
frmVaTarik::frmVaTarik(QWidget* parent)
    : QDialog(parent), entry_(QStringLiteral("va-tarik"), VaTarikService::entryWhere()) {
  setObjectName(QStringLiteral("frmVaTarik"));
  DialogLook::fixedDialog(this);
  // a request whose outcome is not known yet is said before the window goes
  EntryCloseGuard::watch(this, {&entry_});
  lblJudul = DialogLook::titleLabel(this, QStringLiteral("FORM TRANSAKSI PENARIKAN VA"));
  lblSubJudul = DialogLook::subtitleLabel(
      this, QStringLiteral("Form ini digunakan untuk melakukan transaksi penarikan Virtual Account"));
  txtTotalVa = Kit::amountBox(this, "txtTotalVa", Kit::Look::Grey, QStringLiteral("0"));
  txtTotalTarik = Kit::amountBox(this, "txtTotalTarik", Kit::Look::Grey, QStringLiteral("0"));
  txtAvailable = Kit::amountBox(this, "txtAvailable", Kit::Look::Grey, QStringLiteral("0"));
  txtNominal = Kit::amountBox(this, "txtNominal", Kit::Look::White, QStringLiteral("0"));
  txtAdmin = Kit::amountBox(this, "txtAdmin", Kit::Look::Grey, QStringLiteral("0"));
  txtJumlah = Kit::amountBox(this, "txtJumlah", Kit::Look::Grey, QStringLiteral("0"));
  txtTransId = Kit::greyBox(this, "txtTransId");
  txtJumlahData = DialogLook::lockedBox(this, "txtJumlahData");
  txtTotal = Kit::amountBox(this, "txtTotal", Kit::Look::Grey, QStringLiteral("0"));
  cmdValidasi = DialogLook::button(this, "cmdValidasi", QStringLiteral("Validasi "));
  cmdRefresh = DialogLook::button(this, "cmdRefresh", QStringLiteral("Refresh"));
  cmdExport = DialogLook::button(this, "cmdExport", QStringLiteral("Export"));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("Keluar"));
  pb1 = new QProgressBar(this);
  pb1->setObjectName(QStringLiteral("pb1"));
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));

  auto lbl = [this](const char* n, const QString& t) { return DialogLook::label(this, n, t); };
  auto* g = new QGridLayout;
  g->addWidget(lbl("lblTotalVa", QStringLiteral("Total VA")), 0, 0);
  g->addWidget(txtTotalVa, 0, 1);
  g->addWidget(lbl("lblNominal", QStringLiteral("Nominal Tarik")), 0, 2);
  g->addWidget(txtNominal, 0, 3);
  g->addWidget(lbl("lblTotalTarik", QStringLiteral("Total Tarik")), 1, 0);
  g->addWidget(txtTotalTarik, 1, 1);
  g->addWidget(lbl("lblAdmin", QStringLiteral("Admin Tarik")), 1, 2);
  g->addWidget(txtAdmin, 1, 3);
  g->addWidget(lbl("lblAvailable", QStringLiteral("Available Tarik")), 2, 0);
  g->addWidget(txtAvailable, 2, 1);
  g->addWidget(lbl("lblJumlah", QStringLiteral("Jumlah Tarik")), 2, 2);
  g->addWidget(txtJumlah, 2, 3);
  g->addWidget(txtTransId, 3, 3);
  auto* foot = new QGridLayout;
  foot->addWidget(lbl("lblJumlahData", QStringLiteral("Jumlah Data")), 0, 0);
  foot->addWidget(txtJumlahData, 0, 1);
  foot->addWidget(lbl("lblTotal", QStringLiteral("Jumlah Rp.")), 0, 2);
  foot->addWidget(txtTotal, 0, 3);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(g);
  v->addLayout(DialogLook::buttonRow({cmdValidasi, cmdRefresh}));
  v->addWidget(ListView1);
  v->addLayout(foot);
  v->addWidget(pb1);
  v->addLayout(DialogLook::buttonRow({cmdExport, cmdKeluar}));
  resize(1000, 620);
  // Tab: the boxes, the list, then the buttons
  WindowKeys::readingTabOrder(this, {cmdValidasi, cmdRefresh, cmdExport, cmdKeluar});
  pb1->hide();
  TabelTarik();

  // Every edit of the amount recomputes "Jumlah Tarik".
  connect(txtNominal, &QLineEdit::textChanged, this, [this] { HitungJumlah(); });
  connect(cmdValidasi, &QPushButton::clicked, this, &frmVaTarik::Validasi);
  connect(cmdRefresh, &QPushButton::clicked, this, &frmVaTarik::Bersih);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdExport, &QPushButton::clicked, this, [this] {
    if (ListView1->rowCount() == 0) {
      Messages::warning(QStringLiteral("Tidak ada data!"), this);
      return;
    }
    QPointer<frmVaTarik> self(this);
    pb1->show();
    ExportToXL(ListView1, pb1, QStringLiteral("FORM TRANSAKSI PENARIKAN VA"));
    if (self) pb1->hide();
  });
}

// The fee is placed before the amount is reset, so the sum uses it: with an amount of 0, Jumlah
// equals the fee.
void frmVaTarik::Form_Load() {
  DataTarik();
  SaldoVa();
  txtAdmin->setText(Fmt::angka(VaTarikService::fee()));
  txtNominal->setText(QStringLiteral("0"));
  txtJumlah->setText(QStringLiteral("0"));
  HitungJumlah();
}

void frmVaTarik::TabelTarik() {
  constexpr Qt::Alignment L = Qt::AlignLeft, C = Qt::AlignHCenter, R = Qt::AlignRight;
  // "RC" and "Repon" have width 0; they are kept in each row but not shown.
  ListView1->setColumns({{QString(), 0, L},
                         {QStringLiteral("ID"), 1300, C},
                         {QStringLiteral("Tanggal"), 1200, C},
                         {QStringLiteral("Saldo Awal"), 1500, C},
                         {QStringLiteral("Nominal"), 1400, R},
                         {QStringLiteral("Admin"), 1000, R},
                         {QStringLiteral("Jumlah"), 1400, R},
                         {QStringLiteral("Saldo Akhir"), 1500, R},
                         {QStringLiteral("Reg.Date"), 1800, L},
                         {QStringLiteral("Reg.Alias"), 1200, L},
                         {QStringLiteral("RC"), 0, L},
                         {QStringLiteral("Repon"), 0, L},
                         {QStringLiteral("Status"), 1100, C}});
}

void frmVaTarik::DataTarik() {
  BusyCursor busy(Qt::WaitCursor);
  VaTarikService svc(KoneksiUtama(), session());
  const auto rows = svc.list();
  ListView1->clear();
  if (!rows) {  // the list keeps nothing and says why; the totals still load
    txtJumlahData->setText(QStringLiteral("0"));
    txtTotal->setText(QStringLiteral("0"));
    busy.end();
    Messages::dbError(rows.error(), this);
    return;
  }
  std::vector<QStringList> cells;
  // The footer total adds each row's total (amount plus fee), not the amount alone. For example,
  // rows with totals of 10000 and 5000 give 15000.
  Money total;
  for (const VaTarikRow& r : *rows) {
    cells.push_back({QString(), r.id, r.tanggal, Fmt::angka(r.saldoAwal), Fmt::angka(r.nominal), Fmt::angka(r.admin),
                     Fmt::angka(r.total), r.saldoAkhir ? Fmt::angka(*r.saldoAkhir) : QString(), r.regDate, r.regAlias,
                     r.rc, r.respon, r.status});
    total += r.total;
  }
  ListView1->setRows(std::move(cells));
  txtJumlahData->setText(QString::number(ListView1->rowCount()));
  txtTotal->setText(Fmt::angka(total));
}

// available() is computed by VaTotals from the received and withdrawn figures.
void frmVaTarik::SaldoVa() {
  VaTarikService svc(KoneksiUtama(), session());
  const Result<VaTotals> t = svc.totals();
  if (!t) {  // the boxes keep what they showed
    Messages::dbError(t.error(), this);
    return;
  }
  txtTotalVa->setText(Fmt::angka(t->masuk));
  txtTotalTarik->setText(Fmt::angka(t->tarik));
  txtAvailable->setText(Fmt::angka(t->available()));
}

void frmVaTarik::HitungJumlah() {
  bool okN = false, okA = false;
  const Money n = AmountBox::value(txtNominal, &okN);
  const Money a = AmountBox::value(txtAdmin, &okA);
  // For example, an amount of 50000 with a fee of 2500 shows a sum of 52500, formatted through
  // Fmt::angka.
  if (okN && okA) txtJumlah->setText(Fmt::angka(n + a));  // a text that is no amount keeps the last sum
}

// Also runs after a successful Validasi, so the shown totals and list include the new request.
void frmVaTarik::Bersih() {
  txtNominal->setText(QStringLiteral("0"));
  txtJumlah->setText(QStringLiteral("0"));
  txtTransId->clear();
  SaldoVa();
  DataTarik();
}

void frmVaTarik::Validasi() {
  bool ok = false;
  const Money admin = AmountBox::value(txtAdmin, &ok);
  // The available amount is read from the text shown in the box, not asked again from the
  // database.
  const Money available = Money::fromShownAmountText(txtAvailable->text());
  // The same request as one whose outcome is not known yet (entered here, in a window closed
  // since, or before a restart): the totals shown may count it already; the request looks for it
  // first and checks under the lock. Any other request is checked against what is shown.
  if (!entry_.enter(VaTarikService::entryFigures(txtNominal->text(), admin, Clock::today(), session().xUserAlias),
                    VaTarikService::entryLabel(txtNominal->text(), admin)))
    return;
  // A pending entry skips the check against the shown available amount, as described above.
  if (!entry_.pending() && !showOutcome(VaTarikService::check(txtNominal->text(), admin, available), this)) return;
  if (!Messages::question(QStringLiteral("Apakah yakin akan validasi penarikan ini?"), MsgButtons::YesNo, this,
                          windowTitle()))
    return;
  VaTarikService svc(KoneksiUtama(), session());
  QString id;
  // The request is made with today's date; on success id receives the new withdrawal's ID.
  const ServiceOutcome o = svc.request(txtNominal->text(), admin, Clock::today(), &id, &entry_);
  if (!o.ok()) {
    // Another clerk's request took what was available meanwhile: the totals show it now.
    if (o.kind == ServiceOutcome::Refused) SaldoVa();
    showOutcome(o, this);
    return;
  }
  txtTransId->setText(id);
  // A request that stood from an earlier press whose answer was lost: said, not asked again.
  Messages::information(o.earlier ? standsEarlierText(id) : QStringLiteral("Validasi Sukses"), this);
  // Clears the boxes and reloads the totals and the list; txtTransId is cleared too.
  Bersih();
}
