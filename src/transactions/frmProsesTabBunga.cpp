/*
 * Runs the monthly profit-share process for one office, savings product, month and year. Hitung
 * checks the choice and calls readList, which fetches the InterestRow records on a long-work
 * connection, fills the list, sums the totals from the shown cells and records the query in
 * computed_. Simpan and Validasi first check the current choice and row count against computed_,
 * then act on rows_. Simpan saves in one transaction and only redraws its progress. Validasi posts
 * with events allowed and a WindowHold keeping the window alive. Both end in tellEnd, which reads
 * the list again and shows the outcome next to the new figures.
 */
#include "transactions/frmProsesTabBunga.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "core/Clock.h"
#include "core/DataEvents.h"
#include "core/Format.h"
#include "core/KodeKode.h"
#include "core/Session.h"
#include "core/TextParse.h"
#include "core/db/Koneksi.h"
#include "core/spreadsheet/ListExport.h"
#include "core/ui/BoxLength.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/Kit.h"
#include "core/ui/ListFill.h"
#include "core/ui/ListView.h"
#include "core/ui/LongWorkRun.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"
#include "core/ui/PickerPair.h"
#include "core/ui/WindowHold.h"
#include "core/ui/WindowKeys.h"

namespace {
using Kit::box;
using Kit::combo;
// A read-only, right-aligned total box that starts at "0"; the seven totals under the list are
// built with it.
QLineEdit* totalBox(QWidget* p, const char* name) {
  auto* b = new QLineEdit(QStringLiteral("0"), p);
  b->setObjectName(QString::fromLatin1(name));
  b->setReadOnly(true);
  b->setAlignment(Qt::AlignRight);
  return b;
}
}  // namespace

frmProsesTabBunga::frmProsesTabBunga(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmProsesTabBunga"));
  fixedDialog(this);
  setWindowTitle(QString());
  lblJudul = titleLabel(this, QStringLiteral("PROSES POSTING BUNGA"));
  lblSubJudul = subtitleLabel(this, QStringLiteral("Form ini untuk proses posting bunga tabungan"));
  txtKdKantor = box(this, "txtKdKantor");
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_kantor_master"), {{txtKdKantor, "kantor_kode"}});
  txtKdKantor->setMaximumWidth(40);
  cboKantor = combo(this, "cboKantor");
  txtKdProduk = box(this, "txtKdProduk");
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_tabungan_produk"), {{txtKdProduk, "produk_kode"}});
  txtKdProduk->setMaximumWidth(40);
  cboProduk = combo(this, "cboProduk");
  cboPeriode = combo(this, "cboPeriode");
  txtTahun = box(this, "txtTahun");
  // The year goes to query() as text, so the box caps it at four characters.
  txtTahun->setMaxLength(4);
  dtBuku = new QDateEdit(this);
  dtBuku->setObjectName(QStringLiteral("dtBuku"));
  dtBuku->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  dtBuku->setCalendarPopup(true);
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  txtJumlah = totalBox(this, "txtJumlah");
  txtSaldoAwal = totalBox(this, "txtSaldoAwal");
  txtBunga = totalBox(this, "txtBunga");
  txtPajak = totalBox(this, "txtPajak");
  txtAdmRekening = totalBox(this, "txtAdmRekening");
  txtAdmPasif = totalBox(this, "txtAdmPasif");
  txtSaldoAkhir = totalBox(this, "txtSaldoAkhir");
  pb1 = new QProgressBar(this);
  pb1->setObjectName(QStringLiteral("pb1"));
  lblProgress = label(this, "lblProgress", QStringLiteral("Progres"));
  cmdHitung = button(this, "cmdHitung", QStringLiteral("Hitung Bunga"));
  cmdCekAll = button(this, "cmdCekAll", QStringLiteral("Cek All"));
  cmdReset = button(this, "cmdReset", QStringLiteral("Reset "));
  cmdExport = button(this, "cmdExport", QStringLiteral("Export"));
  cmdSimpan = button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdValidasi = button(this, "cmdValidasi", QStringLiteral("Validasi"));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));

  auto* g = new QGridLayout;
  g->addWidget(label(this, "lblKantor", QStringLiteral("Kode Kantor")), 0, 0);
  g->addWidget(txtKdKantor, 0, 1);
  g->addWidget(cboKantor, 0, 2);
  g->addWidget(label(this, "lblProduk", QStringLiteral("Produk")), 1, 0);
  g->addWidget(txtKdProduk, 1, 1);
  g->addWidget(cboProduk, 1, 2);
  g->addWidget(label(this, "lblPeriode", QStringLiteral("Periode")), 0, 3);
  g->addWidget(cboPeriode, 0, 4);
  g->addWidget(label(this, "lblTahun", QStringLiteral("Tahun")), 0, 5);
  g->addWidget(txtTahun, 0, 6);
  g->addWidget(label(this, "lblBuku", QStringLiteral("Tgl Buku")), 1, 3);
  g->addWidget(dtBuku, 1, 4);
  g->addWidget(cmdHitung, 1, 6);
  auto* totals = new QGridLayout;
  int col = 0;
  // Each caption goes in row 0 and its box in row 1 of the same column, so the totals sit left to
  // right in the order listed, columns 0 to 6.
  for (auto [cap, w] : {std::pair{"Data", txtJumlah},
                        {"Saldo Awal", txtSaldoAwal},
                        {"Bunga", txtBunga},
                        {"Pajak", txtPajak},
                        {"Adm. Rekening", txtAdmRekening},
                        {"Adm. Tab Pasif", txtAdmPasif},
                        {"Saldo Akhir", txtSaldoAkhir}}) {
    totals->addWidget(new QLabel(QString::fromLatin1(cap), this), 0, col);
    totals->addWidget(w, 1, col++);
  }
  auto* prog = new QHBoxLayout;
  prog->addWidget(lblProgress);
  prog->addWidget(pb1, 1);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(g);
  v->addWidget(ListView1, 1);
  v->addLayout(totals);
  v->addLayout(prog);
  v->addLayout(buttonRow({cmdCekAll, cmdReset, cmdExport, cmdSimpan, cmdValidasi, cmdKeluar}));
  WindowKeys::readingTabOrder(this);  // as the window reads: a list after the buttons above it
  fixSize(this, 14500, 8800);

  PickerPair::bind(cboKantor, txtKdKantor);
  PickerPair::bind(cboProduk, txtKdProduk);
  connect(cmdHitung, &QPushButton::clicked, this, &frmProsesTabBunga::Hitung);
  connect(cmdCekAll, &QPushButton::clicked, this, [this] {
    // Messages::warning's void result is returned from the void lambda, which ends it on an empty
    // list; Reset and Export below use the same form.
    if (ListView1->rowCount() == 0) return Messages::warning(QStringLiteral("Tidak ada data!"), this);
    for (int i = 0; i < ListView1->rowCount(); ++i) ListView1->setChecked(i, true);
  });
  connect(cmdReset, &QPushButton::clicked, this, [this] {
    if (ListView1->rowCount() == 0) return Messages::warning(QStringLiteral("Tidak ada data!"), this);
    for (int i = 0; i < ListView1->rowCount(); ++i) ListView1->setChecked(i, false);
  });
  connect(cmdExport, &QPushButton::clicked, this, [this] {
    if (ListView1->rowCount() == 0) return Messages::warning(QStringLiteral("Tidak ada data!"), this);
    // The bar is shown only while ExportToXL runs and advances it.
    pb1->setVisible(true);
    ExportToXL(ListView1, pb1, QStringLiteral("Proses Bunga Simpanan"));
    pb1->setVisible(false);
  });
  connect(cmdSimpan, &QPushButton::clicked, this, &frmProsesTabBunga::Simpan);
  connect(cmdValidasi, &QPushButton::clicked, this, &frmProsesTabBunga::Validasi);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);

  // Load
  dtBuku->setDate(Clock::today());
  // Progress widgets stay hidden until a save, a posting or an export shows them.
  pb1->setVisible(false);
  lblProgress->setVisible(false);
  // The year defaults to the current year as four digits; the month is left to cboPeriode.
  txtTahun->setText(Clock::today().toString(QStringLiteral("yyyy")));
  IsiComboKantor(cboKantor);
  IsiComboProduk(cboProduk);
  IsiComboBulan(cboPeriode);
  // Only the columns are set here; rows come only from Hitung or from the rereading after a run.
  TabelTabungan();
}

void frmProsesTabBunga::TabelTabungan() {
  // The indices of these columns are relied on elsewhere: readList sums cells 10 (Saldo), 11
  // (Bunga), 13 (Pajak), 14 (Adm Rek), 15 (Adm Pasif) and 16 (Saldo Akhir) of interestCells'
  // output. Inserting or moving a column here means changing those indices too.
  ListView1->setCheckboxes(true);
  ListView1->setColumns({{QStringLiteral("V"), 300, Qt::AlignLeft},
                         {QStringLiteral("No. Rekening"), 1200, Qt::AlignCenter},
                         {QStringLiteral("Kantor"), 700, Qt::AlignCenter},
                         {QStringLiteral("Alternatif"), 0, Qt::AlignCenter},
                         {QStringLiteral("Nama"), 2500, Qt::AlignLeft},
                         {QStringLiteral("Alamat"), 0, Qt::AlignLeft},
                         {QStringLiteral("Produk"), 0, Qt::AlignLeft},
                         {QStringLiteral("Status"), 0, Qt::AlignCenter},
                         {QStringLiteral("MB"), 700, Qt::AlignCenter},
                         {QStringLiteral("Bunga%"), 800, Qt::AlignCenter},
                         {QStringLiteral("Saldo"), 1200, Qt::AlignRight},
                         {QStringLiteral("Bunga"), 1000, Qt::AlignRight},
                         {QStringLiteral("Pajak%"), 800, Qt::AlignCenter},
                         {QStringLiteral("Pajak"), 1200, Qt::AlignRight},
                         {QStringLiteral("Adm Rek"), 1000, Qt::AlignRight},
                         {QStringLiteral("Adm Pasif"), 1000, Qt::AlignRight},
                         {QStringLiteral("Saldo Akhir"), 1200, Qt::AlignRight},
                         {QStringLiteral("Status"), 1000, Qt::AlignCenter},
                         {QStringLiteral("CIF"), 0, Qt::AlignCenter}});
}

InterestQuery frmProsesTabBunga::query() const {
  InterestQuery q;
  q.kantor = txtKdKantor->text();
  q.produk = txtKdProduk->text();
  // An empty period gives month 0. Otherwise the month is the part AmbilBagian takes from the
  // period text at ':' with index 1, and toInt also yields 0 when that part is not a number.
  q.bulan =
      cboPeriode->currentText().isEmpty() ? 0 : AmbilBagian(cboPeriode->currentText(), QStringLiteral(":"), 1).toInt();
  q.tahun = txtTahun->text();
  return q;
}

void frmProsesTabBunga::Hitung() {
  // No list is read unless checkList accepts the choice; its refusal is shown to the user.
  if (!showOutcome(InterestRun::checkList(query()), this)) return;
  DataTabungan();
}

// Reading the list, filling it and setting the totals all happen in readList; only its outcome is
// shown here.
void frmProsesTabBunga::DataTabungan() { showOutcome(readList(), this); }

ServiceOutcome frmProsesTabBunga::readList() {
  const InterestQuery q = query();
  // The list is read on a connection of its own while the window shows that it runs (Batal, Keluar).
  QPointer<frmProsesTabBunga> self(this);
  auto read = std::make_shared<std::vector<InterestRow>>();
  // With no period text no work runs, *read stays empty and the list below is cleared.
  const ServiceOutcome o =
      InterestRun::periodText(q).isEmpty()
          ? ServiceOutcome()
          : LongWorkRun::run(this, KoneksiUtama(), QStringLiteral("Daftar bunga"), [read, q](DbConnection& c) {
              InterestRun run(c);
              Result<std::vector<InterestRow>> rows = run.list(q);
              // A failed read leaves *read empty, so the list and totals are cleared while the
              // error is returned.
              if (!rows) return ServiceOutcome::serverError(rows.error());
              *read = std::move(*rows);
              return ServiceOutcome();
            });
  // After the window was closed during the read, no member is touched.
  if (!self) return o;
  rows_ = std::move(*read);
  // computed_ records which choice the shown list belongs to; checkRun in Simpan and Validasi
  // compares the form's current choice and the row count with it.
  computed_ = q;
  std::vector<QStringList> cells;
  cells.reserve(rows_.size());
  Money saldo, bunga, pajak, adm, pasif, akhir;
  for (const InterestRow& r : rows_) {
    cells.push_back(interestCells(r));
    // totals of the shown, whole amounts
    const QStringList& c = cells.back();
    // The totals are summed from the formatted cells parsed back with NilaiAngkaUang, so they
    // equal the sum of what the list shows rather than of the raw InterestRow amounts.
    saldo += NilaiAngkaUang(c[10]);
    bunga += NilaiAngkaUang(c[11]);
    pajak += NilaiAngkaUang(c[13]);
    adm += NilaiAngkaUang(c[14]);
    pasif += NilaiAngkaUang(c[15]);
    akhir += NilaiAngkaUang(c[16]);
  }
  ListFill::show(ListView1, Rows::of(std::move(cells)));
  // The row count is read back from the list after ListFill has filled it.
  txtJumlah->setText(QString::number(ListView1->rowCount()));
  txtSaldoAwal->setText(Fmt::angka(saldo));
  txtBunga->setText(Fmt::angka(bunga));
  txtPajak->setText(Fmt::angka(pajak));
  txtAdmRekening->setText(Fmt::angka(adm));
  txtAdmPasif->setText(Fmt::angka(pasif));
  txtSaldoAkhir->setText(Fmt::angka(akhir));
  return o;
}

void frmProsesTabBunga::tellEnd(const ServiceOutcome& end) {
  // readList may run long work during which the window closes, so the outcome box is shown only
  // while self still points at the window.
  QPointer<frmProsesTabBunga> self(this);
  const ServiceOutcome again = readList();
  if (self) showRunEnd(end, again, this);
}

void frmProsesTabBunga::startProgress() {
  pb1->setVisible(true);
  lblProgress->setVisible(true);
  // The maximum comes from the shown row count, raised to at least 1. For example, an empty list
  // gives maximum 1 rather than 0, which QProgressBar would draw as a busy indicator.
  pb1->setMaximum(qMax(1, txtJumlah->text().toInt()));
  pb1->setValue(0);
  // The busy cursor lives in busy_ until endProgress resets it.
  busy_.emplace();
}

void frmProsesTabBunga::progress(int done, const InterestRow& r, bool letEvents) {
  pb1->setValue(done);
  lblProgress->setText(r.rekening + QStringLiteral(" a.n ") + r.nama);
  // The bar value and the label change on every row, but drawing or event handling happens only on
  // every 50th. For example, done = 100 goes on and done = 101 returns here.
  if (done % 50 != 0) return;
  if (letEvents) {
    // Clicks and keys are held back while paints and other queued events run, so the window stays
    // drawn but cannot start anything new.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  } else {
    // Inside the save's transaction no event loop is entered, so the two widgets are repainted
    // directly.
    pb1->repaint();
    lblProgress->repaint();
  }
}

void frmProsesTabBunga::endProgress() {
  // The bar is filled to its maximum before it hides, and the label gets back its idle caption for
  // the next run.
  pb1->setValue(pb1->maximum());
  pb1->setVisible(false);
  lblProgress->setVisible(false);
  lblProgress->setText(QStringLiteral("Progres"));
  busy_.reset();
}

void frmProsesTabBunga::Simpan() {
  const InterestQuery q = query();
  // The save goes ahead only when checkRun accepts the current choice against the list that was
  // computed; otherwise rows_ could belong to another product or period.
  if (!showOutcome(InterestRun::checkRun(q, ListView1->rowCount(), computed_), this)) return;
  if (!Messages::question(QStringLiteral("Yakin akan simpan data ini?"), MsgButtons::YesNo, this, QStringLiteral("")))
    return;
  startProgress();
  InterestRun run(KoneksiUtama());
  // skipped is filled by save with the rows it did not write, and saveText reports them.
  int skipped = 0;
  // The save is one transaction: its progress is drawn, no event is handled until it ends.
  const ServiceOutcome o = run.save(
      q, dtBuku->date(), session().xUserAlias, rows_, [this](int n, const InterestRow& r) { progress(n, r, false); },
      &skipped);
  // Progress ends, and the cursor comes back, before any message box is shown.
  endProgress();
  if (!o.ok()) {
    showOutcome(o, this);
    return;
  }
  bool warning = false;
  // saveText sets warning when its text should be shown as a refusal rather than a plain success.
  const QString text = InterestRun::saveText(rows_, skipped, &warning);
  tellEnd(warning ? ServiceOutcome::refuse(text) : ServiceOutcome{ServiceOutcome::Done, text, {}});
}

void frmProsesTabBunga::Validasi() {
  const InterestQuery q = query();
  if (!showOutcome(InterestRun::checkRun(q, ListView1->rowCount(), computed_), this)) return;
  if (!Messages::question(QStringLiteral("Yakin akan menvalidasi data ini?"), MsgButtons::YesNo, this,
                          QStringLiteral("")))
    return;
  WindowHold hold(this);  // the progress lets events run: the window stays until the run is done
  startProgress();
  InterestRun run(KoneksiUtama());
  // posted and notKnown are counted by post. notKnown is the number of accounts whose result could
  // not be learned, and entry_ supplies the key of each chunk.
  int posted = 0, notKnown = 0;
  const ServiceOutcome o = run.post(
      q, dtBuku->date(), session().xUserAlias, rows_, [this](int n, const InterestRow& r) { progress(n, r, true); },
      &posted, &entry_, &notKnown);
  endProgress();
  // The data announcements depend on the counts, not on the outcome, so a run that failed part way
  // still announces what it may have written.
  if (posted > 0 || notKnown > 0) {
    // the legs, and the stored balances they moved
    DataEvents::announce(DataKind::Transactions);
    DataEvents::announce(DataKind::Accounts);
  }
  if (hold.closing()) return;  // closed meanwhile: the run is whole, nothing more to show
  bool warning = false;
  // When the outcome is not known, the message still carries the counts and the accounts whose
  // result is not known yet, through the postText overload that takes notKnown.
  if (o.kind == ServiceOutcome::NotKnown) {
    // the counts, the accounts not known yet and where to see them
    tellEnd(ServiceOutcome::notKnown(InterestRun::postText(rows_, posted, &warning, notKnown)));
  } else if (!o.ok()) {
    // Any other failure is passed to tellEnd unchanged, after the list is read again.
    tellEnd(o);
  } else {
    const QString text = InterestRun::postText(rows_, posted, &warning);
    tellEnd(warning ? ServiceOutcome::refuse(text) : ServiceOutcome{ServiceOutcome::Done, text, {}});
  }
}
