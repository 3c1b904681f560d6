/*
 * Lists one account's payment history in two lists, boarding fees above and meals below. Each list
 * is filtered by a query fragment and a school-year start date read from the server's settings.
 * The account fields are set on the public members before the window shows. The first show copies
 * them into the boxes, reads the settings and sets both lists' columns. Only when the read
 * succeeds and the start date is valid does it fill both lists through fill. Each list's edit
 * button opens the correction window for that list's current row, and a carried-out correction
 * closes this window too.
 */
#include "fees/frmTabInfoSppHistory.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Format.h"
#include "core/db/Koneksi.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/ListFill.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/WindowKeys.h"

frmTabInfoSppHistory::frmTabInfoSppHistory(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTabInfoSppHistory"));
  DialogLook::fixedDialog(this);
  lblJudul = DialogLook::titleLabel(this, QStringLiteral("FORM HISTORY PEMBAYARAN"));
  lblSubJudul = DialogLook::subtitleLabel(
      this, QStringLiteral("Form ini untuk melihat informasi history pembayaran uang pondok dan sekolah"));
  Label4 = DialogLook::label(this, "Label4", QStringLiteral("No. Rekening"));
  txtNoRekening = DialogLook::lockedBox(this, "txtNoRekening");
  txtNama = DialogLook::lockedBox(this, "txtNama");
  txtNama->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  txtKelas = DialogLook::lockedBox(this, "txtKelas");
  txtQuery = new QPlainTextEdit(this);
  txtQuery->setObjectName(QStringLiteral("txtQuery"));
  txtQuery->setReadOnly(true);               // shown only: the lists are built from the settings
  txtQuery->setFocusPolicy(Qt::ClickFocus);  // no Tab stop
  txtQuery->setMaximumHeight(70);
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("Keluar"));
  Label1 = DialogLook::label(this, "Label1", QStringLiteral("History pembayaran uang pondok"), true);
  cmdEditSpp = DialogLook::button(this, "cmdEditSpp", QStringLiteral("Edit Bayar Pondok"));
  Label3 = DialogLook::label(this, "Label3", QStringLiteral("Jumlah Bayar"));
  txtJumlahSpp = DialogLook::lockedBox(this, "txtJumlahSpp");
  Label2 = DialogLook::label(this, "Label2", QStringLiteral("History pembayaran uang makan"), true);
  Command1 = DialogLook::button(this, "Command1", QStringLiteral("Edit Bayar Makan"));
  Label5 = DialogLook::label(this, "Label5", QStringLiteral("Jumlah Bayar"));
  txtJumlahMakan = DialogLook::lockedBox(this, "txtJumlahMakan");
  // Both totals are right-aligned and bold, like the Keluar amounts they sum.
  for (QLineEdit* b : {txtJumlahSpp, txtJumlahMakan}) {
    b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
  }
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView2 = new ListView(this);
  ListView2->setObjectName(QStringLiteral("ListView2"));
  for (ListView* l : {ListView1, ListView2}) {
    l->header()->setSectionsClickable(false);
    l->setMinimumHeight(3615 / 15);
  }

  auto* top = new QGridLayout;
  top->addWidget(Label4, 0, 0);
  top->addWidget(txtNoRekening, 0, 1);
  top->addWidget(txtNama, 1, 0, 1, 2);
  top->addWidget(txtKelas, 1, 2);
  // The query box spans both top rows in the only stretching column, so it takes the width the
  // account fields leave.
  top->addWidget(txtQuery, 0, 3, 2, 1);
  top->addWidget(cmdKeluar, 0, 4);
  top->setColumnStretch(3, 1);
  auto section = [](QLabel* title, QPushButton* edit, QLabel* cap, QLineEdit* total) {
    auto* h = new QHBoxLayout;
    h->addWidget(title);
    h->addStretch(1);
    h->addWidget(edit);
    h->addWidget(cap);
    h->addWidget(total);
    return h;
  };
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(top);
  v->addLayout(section(Label1, cmdEditSpp, Label3, txtJumlahSpp));
  v->addWidget(ListView1);
  v->addLayout(section(Label2, Command1, Label5, txtJumlahMakan));
  v->addWidget(ListView2);
  // wide enough for the lists' columns with room for their whole keys and dates
  DialogLook::fixSize(this, 19800, 9615);
  // Tab as the window reads ("Keluar" at the top, each list after its button above it); the window
  // starts on the payments list, what it is opened for
  WindowKeys::setTabOrder({cmdKeluar, cmdEditSpp, ListView1, Command1, ListView2});
  ListView1->setFocus();

  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
  // Both buttons share Edit; each passes its own list, so the correction's id comes from that
  // list's current row.
  connect(cmdEditSpp, &QPushButton::clicked, this, [this] { Edit(ListView1); });
  connect(Command1, &QPushButton::clicked, this, [this] { Edit(ListView2); });
}

void frmTabInfoSppHistory::showEvent(QShowEvent* e) {
  Form_Load();
  QDialog::showEvent(e);
}

void frmTabInfoSppHistory::Form_Load() {
  if (loaded_) return;
  // Set before anything runs, so a failed settings read or a bad date is not retried on a later
  // show.
  loaded_ = true;
  txtNoRekening->setText(RekeningNo);
  txtNama->setText(RekeningNama);
  txtKelas->setText(RekeningKelas);
  FeeHistorySettings s;
  const ServiceOutcome o = FeeHistory::readSettings(KoneksiUtama(), &s);
  TglAwalTahun = s.tglAwalTahun;
  queryPondok = s.queryPondok;
  queryMakan = s.queryMakan;
  // Columns are set before the error checks, so both lists have headers even when nothing is
  // filled.
  TabelTransPondok();
  TabelTransMakan();
  // The box shows the boarding fragment only; the meal fragment is used but never displayed.
  txtQuery->setPlainText(queryPondok);
  if (!o.ok()) {
    Messages::dbError(o.message, this);
    return;
  }
  // The flag records whether the start date parsed; without a valid date fill is never reached.
  dateOk_ = s.awalTahun().isValid();
  if (!dateOk_) {
    // without the school year's first day nothing is listed (not every transaction ever made)
    txtJumlahSpp->setText(QStringLiteral("0"));
    txtJumlahMakan->setText(QStringLiteral("0"));
    Messages::warning(FeeHistory::kTanggalSalah, this);
    return;
  }
  DataTransPondok();
  DataTransMakan();
}

// Fifteen columns shared by both lists. Column 0 is one unit wide and always empty. Bukti, Masuk
// and the second Uraian have zero width, so they are filled but hidden. Column 1 holds the
// transaction id that Edit passes on.
static QList<ListColumn> historyColumns() {
  return {{QStringLiteral("0"), 1, Qt::AlignLeft},
          {QStringLiteral("Trans ID"), 1800, Qt::AlignCenter},
          {QStringLiteral("Tanggal"), 1200, Qt::AlignCenter},
          {QStringLiteral("Kode"), 600, Qt::AlignCenter},
          {QStringLiteral("Bukti"), 0, Qt::AlignLeft},
          {QStringLiteral("Uraian"), 5000, Qt::AlignLeft},
          {QStringLiteral("Masuk"), 0, Qt::AlignRight},
          {QStringLiteral("Keluar"), 1000, Qt::AlignRight},
          {QStringLiteral("Uraian"), 0, Qt::AlignLeft},
          {QStringLiteral("Status"), 1000, Qt::AlignCenter},
          {QStringLiteral("Reg. time"), 1700, Qt::AlignLeft},
          {QStringLiteral("User"), 1500, Qt::AlignLeft},
          {QStringLiteral("Norek"), 1300, Qt::AlignLeft},
          {QStringLiteral("Kelas"), 800, Qt::AlignCenter},
          {QStringLiteral("a/n"), 2000, Qt::AlignLeft}};
}

void frmTabInfoSppHistory::TabelTransPondok() { ListView1->setColumns(historyColumns()); }
void frmTabInfoSppHistory::TabelTransMakan() { ListView2->setColumns(historyColumns()); }

void frmTabInfoSppHistory::DataTransPondok() {
  // Resets the query box to the boarding fragment, matching the list being filled.
  txtQuery->setPlainText(queryPondok);
  fill(ListView1, txtJumlahSpp, queryPondok);
}

void frmTabInfoSppHistory::DataTransMakan() { fill(ListView2, txtJumlahMakan, queryMakan); }

void frmTabInfoSppHistory::fill(ListView* list, QLineEdit* total, const QString& fragment) {
  QPointer<frmTabInfoSppHistory> self(this);
  std::vector<FeeLegRow> rows;
  FeeHistorySettings s;
  // A fresh settings value is given only the stored start-day text, so awalTahun() derives the
  // same date Form_Load checked.
  s.tglAwalTahun = TglAwalTahun;
  BusyCursor busy;
  // The account comes from the box that Form_Load filled from RekeningNo.
  const ServiceOutcome o = FeeHistory::list(KoneksiUtama(), txtNoRekening->text(), s.awalTahun(), fragment, &rows);
  busy.end();
  if (!self) return;
  std::vector<QStringList> cells;
  Money sum;
  for (const FeeLegRow& r : rows) {
    // the total adds the debit amounts as shown, whole rupiah
    sum += Money::fromRupiah(r.keluar.roundedRupiah());
    // Fifteen cells in column order. Bukti gets the receipt number, and the hidden second Uraian
    // gets an empty string.
    cells.push_back({QString(), r.transId, Fmt::tanggal(r.tanggal), r.kode, r.kuitansi, r.uraian, Fmt::angka(r.masuk),
                     Fmt::angka(r.keluar), QString(), r.status, r.regTime, r.alias, r.rekening, r.kelas, r.nama});
  }
  // The list and the total are replaced before the outcome is checked, so a failed read still
  // shows its rows and their sum.
  ListFill::show(list, Rows::of(std::move(cells)));
  total->setText(Fmt::angka(sum));
  if (!o.ok()) Messages::dbError(o.message, this);
}

void frmTabInfoSppHistory::Edit(ListView* list) {
  // An empty list stops here; when rows exist but none is current, the first row is used.
  if (list->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  const int row = list->currentRow() < 0 ? 0 : list->currentRow();
  QPointer<frmTabInfoSppHistory> self(this);
  // The edit window gets its row as an empty first field and the id from column 1 as the second.
  QPointer<QDialog> d = ScreenRegistry::instance().createModal(QStringLiteral("frmTabInfoSppEdit"), this, {},
                                                               {QString(), list->cell(row, 1)});
  if (!d) return;
  // the correction accepts when it was carried out: this window closes with it
  const int r = d->exec();
  // d may already be gone once exec returns, so it is checked before deleteLater.
  if (d) d->deleteLater();
  // self is checked first, so accept is never called on a window destroyed during the nested exec.
  if (self && r == QDialog::Accepted) accept();
}
