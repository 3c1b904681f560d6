/*
 * Shows a savings account's statement between two dates, with the opening and closing balance, the
 * in and out totals and the row count. The caller sets the account, and optionally the dates,
 * through setArg. Form_Load copies the account number and name into the locked boxes once, on the
 * first show or the first preview, whichever comes first. DataTrans reads the statement with
 * TransLists::statement and hands its rows to the list by count. Cetak reads the statement again
 * for the current dates and prints it with the session's office details, and Export writes the
 * list to a spreadsheet while the progress bar shows.
 */
#include "transactions/frmTabMutasi.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Clock.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/spreadsheet/ListExport.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "transactions/TransLists.h"
#include "transactions/rptTabMutasi.h"

frmTabMutasi::frmTabMutasi(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTabMutasi"));
  DialogLook::fixedDialog(this);
  lblJudul = DialogLook::titleLabel(this, QStringLiteral("FORM MUTASI SIMPANAN"));
  lblSubJudul = DialogLook::subtitleLabel(this, QStringLiteral("Form ini untuk melihat mutasi simpanan"));
  txtNoRekening = DialogLook::lockedBox(this, "txtNoRekening");
  txtNamaLengkap = DialogLook::lockedBox(this, "txtNamaLengkap");
  txtNamaLengkap->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QFont bold = txtNamaLengkap->font();
  bold.setBold(true);
  txtNamaLengkap->setFont(bold);
  txtSaldoAwal = DialogLook::lockedBox(this, "txtSaldoAwal");
  txtSaldoAkhir = DialogLook::lockedBox(this, "txtSaldoAkhir");
  txtJumlahMasuk = DialogLook::lockedBox(this, "txtJumlahMasuk");
  txtJumlahKeluar = DialogLook::lockedBox(this, "txtJumlahKeluar");
  txtJumlah = DialogLook::lockedBox(this, "txtJumlah");
  // The four amount boxes are right-aligned and start at "0", as does the row count in txtJumlah,
  // until a preview fills them.
  for (QLineEdit* b : {txtSaldoAwal, txtSaldoAkhir, txtJumlahMasuk, txtJumlahKeluar}) {
    b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    b->setText(QStringLiteral("0"));
  }
  txtJumlah->setText(QStringLiteral("0"));
  dtAwal = new QDateEdit(this);
  dtAwal->setObjectName(QStringLiteral("dtAwal"));
  dtAkhir = new QDateEdit(this);
  dtAkhir->setObjectName(QStringLiteral("dtAkhir"));
  for (QDateEdit* d : {dtAwal, dtAkhir}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    // Both dates start at today; setArg replaces either one only when the caller passes a valid
    // date.
    d->setDate(Clock::today());
  }
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->header()->setSectionsClickable(false);  // the statement keeps its order
  pb1 = new QProgressBar(this);
  pb1->setObjectName(QStringLiteral("pb1"));
  cmdPreview = DialogLook::button(this, "cmdPreview", QStringLiteral("Preview"));
  cmdCetak = DialogLook::button(this, "cmdCetak", QStringLiteral("Cetak "));
  cmdExport = DialogLook::button(this, "cmdExport", QStringLiteral("Export"));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("Keluar"));

  auto* g = new QGridLayout;
  auto lbl = [this](const char* n, const QString& t) { return DialogLook::label(this, n, t); };
  g->addWidget(lbl("lblNoRekening", QStringLiteral("No. Rekening")), 0, 0);
  g->addWidget(txtNoRekening, 0, 1);
  g->addWidget(txtNamaLengkap, 0, 2, 1, 3);
  g->addWidget(lbl("lblAwal", QStringLiteral("Tanggal Awal")), 1, 0);
  g->addWidget(dtAwal, 1, 1);
  g->addWidget(lbl("lblAkhir", QStringLiteral("Tanggal Akhir")), 1, 2);
  g->addWidget(dtAkhir, 1, 3);
  g->addWidget(cmdPreview, 1, 4);
  g->addWidget(ListView1, 2, 0, 1, 5);
  g->addWidget(lbl("lblSaldoAwal", QStringLiteral("Saldo Awal")), 3, 0);
  g->addWidget(txtSaldoAwal, 3, 1);
  g->addWidget(lbl("lblJumlahMasuk", QStringLiteral("Jumlah Masuk")), 3, 2);
  g->addWidget(txtJumlahMasuk, 3, 3);
  g->addWidget(txtJumlah, 3, 4);
  g->addWidget(lbl("lblSaldoAkhir", QStringLiteral("Saldo Akhir")), 4, 0);
  g->addWidget(txtSaldoAkhir, 4, 1);
  g->addWidget(lbl("lblJumlahKeluar", QStringLiteral("Jumlah Keluar")), 4, 2);
  g->addWidget(txtJumlahKeluar, 4, 3);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(g);
  v->addWidget(pb1);
  v->addLayout(DialogLook::buttonRow({cmdPreview, cmdCetak, cmdExport, cmdKeluar}));
  resize(1000, 600);
  pb1->hide();
  // Only the columns are set here; the list stays empty until Preview.
  TabelTrans();

  connect(cmdPreview, &QPushButton::clicked, this, [this] { DataTrans(); });
  connect(cmdExport, &QPushButton::clicked, this, [this] {
    if (ListView1->rowCount() == 0) {
      Messages::warning(QStringLiteral("Tidak ada data!"), this);
      return;
    }
    pb1->show();
    ExportToXL(ListView1, pb1, QStringLiteral("Mutasi Simpanan"));
    pb1->hide();
  });
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdCetak, &QPushButton::clicked, this, &frmTabMutasi::Cetak);
}

// This must be called before the first show or preview. Form_Load copies RekeningNo and
// RekeningNama into the boxes only once, so a later call changes the dates but not the shown
// account.
void frmTabMutasi::setArg(const AccountArg& account) {
  RekeningNo = account.rekening;
  RekeningNama = account.nama;
  if (account.awal.isValid()) dtAwal->setDate(account.awal);
  if (account.akhir.isValid()) dtAkhir->setDate(account.akhir);
}

void frmTabMutasi::Cetak() {
  if (ListView1->rowCount() == 0) {
    Messages::exclamation(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  cmdPreview->click();  // the statement again, for the dates now in the pickers
  MutasiCetak m;
  m.rekening = txtNoRekening->text();
  m.nama = txtNamaLengkap->text();
  m.awal = dtAwal->date();
  m.akhir = dtAkhir->date();
  // The balances are taken as the text in the boxes, which the refresh above has just set for the
  // current dates.
  m.saldoAwal = txtSaldoAwal->text();
  m.saldoAkhir = txtSaldoAkhir->text();
  m.namaKantor = session().xNamaKantor;
  m.alamatKantor = session().xAlamatKantor;
  m.alias = session().xUserAlias;
  m.dicetak = Clock::now();
  StatementPrint::cetak(m, this);
}

void frmTabMutasi::showEvent(QShowEvent* e) {
  // Form_Load runs before the base showEvent, so the account boxes are already filled when the
  // window first appears; loaded_ makes every later show a no-op.
  Form_Load();
  QDialog::showEvent(e);
}

void frmTabMutasi::Form_Load() {
  // loaded_ lets both showEvent and DataTrans call this without copying the account over the boxes
  // twice.
  if (loaded_) return;
  loaded_ = true;
  txtNoRekening->setText(RekeningNo);
  txtNamaLengkap->setText(RekeningNama);
}

void frmTabMutasi::TabelTrans() {
  // Rows from TransLists::statement are placed by index into these columns, so their order must
  // match the order of the cells it returns.
  ListView1->setColumns({{QStringLiteral("V"), 0, Qt::AlignLeft},
                         {QStringLiteral("ID"), 0, Qt::AlignCenter},
                         {QStringLiteral("Tanggal"), 1200, Qt::AlignCenter},
                         {QStringLiteral("Kode"), 700, Qt::AlignCenter},
                         {QStringLiteral("Masuk"), 1300, Qt::AlignRight},
                         {QStringLiteral("Keluar"), 1300, Qt::AlignRight},
                         {QStringLiteral("Saldo"), 1500, Qt::AlignRight},
                         {QStringLiteral("Ket"), 4500, Qt::AlignLeft},
                         {QStringLiteral("User"), 1500, Qt::AlignLeft},
                         {QStringLiteral("Reg. Time"), 2000, Qt::AlignLeft},
                         {QStringLiteral("Rekening"), 1500, Qt::AlignCenter},
                         {QStringLiteral("Nama1"), 0, Qt::AlignLeft},
                         {QStringLiteral("Kelas1"), 0, Qt::AlignLeft},
                         {QStringLiteral("Nama2"), 0, Qt::AlignLeft},
                         {QStringLiteral("Kelas2"), 0, Qt::AlignLeft}});
}

void frmTabMutasi::DataTrans() {
  // A preview called before the window was ever shown still reads for the account given by setArg.
  Form_Load();
  BusyCursor busy;
  Result<TransLists::Statement> read =
      TransLists::statement(KoneksiUtama(), txtNoRekening->text(), dtAwal->date(), dtAkhir->date());
  TransLists::Statement s = read ? std::move(*read) : TransLists::Statement{};  // a failed read shows no rows
  // The list gets the row count and s.rows.row, and setLazyRows builds its rows from them;
  // rowCount below then reports that count.
  ListView1->setLazyRows(s.rows.count, std::move(s.rows.row));
  txtSaldoAwal->setText(Fmt::angka(s.saldoAwal));
  txtSaldoAkhir->setText(Fmt::angka(s.saldoAkhir));
  txtJumlahMasuk->setText(Fmt::angka(s.masuk));
  txtJumlahKeluar->setText(Fmt::angka(s.keluar));
  txtJumlah->setText(QString::number(ListView1->rowCount()));
  // The busy cursor ends before the error box, so the box is shown with the normal cursor.
  busy.end();
  // The error is reported after the list and boxes have already been reset to the empty statement,
  // so no figures from an earlier preview remain on screen.
  if (!read) Messages::dbError(read.error(), this);
}
