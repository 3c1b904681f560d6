/*
 * Posts one transaction kind and one amount to every ticked account of a savings list as a single
 * collective run, through CollectiveRun. Preview (DataTabungan) loads the list filtered by owner
 * kind and class. When this user has a run that was cut off before its end, Preview also marks the
 * rows that run posted, ticks its accounts and refills its code, amount and target, so that
 * VALIDASI goes on with it. Validasi checks the input, begins or resumes the run, posts each
 * ticked row not yet posted, and sums the outcomes into one closing message. runId_ and postedBy_
 * carry the run from Preview to VALIDASI, and running_ blocks closing while rows post.
 */
#include "transactions/frmTabTransKolektif.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include "core/Clock.h"
#include "core/DataEvents.h"
#include "core/Format.h"
#include "core/KodeKode.h"
#include "core/Session.h"
#include "core/TextParse.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "core/main/PickedRows.h"
#include "core/main/ScreenRegistry.h"
#include "core/spreadsheet/ListExport.h"
#include "core/ui/AmountBox.h"
#include "core/ui/BoxLength.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/FormHelpers.h"
#include "core/ui/Kit.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"
#include "core/ui/PickerPair.h"
#include "core/ui/WindowKeys.h"
#include "transactions/CollectiveRun.h"

namespace {
using Kit::box;
// Background colours that mode() hands to DialogLook; they are the same white and grey that mode()
// also writes into the palette's Base role.
constexpr quint32 kWhite = 0x00FFFFFF;
constexpr quint32 kGrey = 0x00E0E0E0;

// Switches an amount box between editable and locked: a locked box is disabled and gets the grey
// look both through DialogLook and through the palette's Base colour.
void mode(QLineEdit* b, bool on) {
  b->setEnabled(on);
  DialogLook::setBackground(b, on ? kWhite : kGrey);
  QPalette p = b->palette();
  p.setColor(QPalette::Base, on ? QColor(255, 255, 255) : QColor(224, 224, 224));
  b->setPalette(p);
}
}  // namespace

frmTabTransKolektif::frmTabTransKolektif(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmTabTransKolektif"));
  fixedDialog(this);
  setWindowTitle(QString());
  lblJudul = titleLabel(this, QStringLiteral("TRANSAKSI TABUNGAN KOLEKTIF"));
  lblSubJudul = subtitleLabel(this, QStringLiteral("Form ini untuk melakukan transaksi tabungan kolektif"));
  txtTanggal = lockedBox(this, "txtTanggal");
  txtKdTransaksi = box(this, "txtKdTransaksi");
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("kode_transaksi"), {{txtKdTransaksi, "trans_kode"}});
  txtKdTransaksi->setMaximumWidth(40);
  cboTransaksi = new QComboBox(this);
  cboTransaksi->setObjectName(QStringLiteral("cboTransaksi"));
  txtKdPemilik = box(this, "txtKdPemilik");
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("kode_pemilik"), {{txtKdPemilik, "pemilik_kode"}});
  txtKdPemilik->setMaximumWidth(40);
  cboPemilik = new QComboBox(this);
  cboPemilik->setObjectName(QStringLiteral("cboPemilik"));
  cboKelas = new QComboBox(this);
  cboKelas->setObjectName(QStringLiteral("cboKelas"));
  txtNorek = box(this, "txtNorek");
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_tabungan_master"), {{txtNorek, "tab_rekening"}});
  // The target account cannot be typed: it is filled only by the account search (cmdCari) or by a
  // resumed run in DataTabungan.
  txtNorek->setReadOnly(true);
  cmdCari = button(this, "cmdCari", QStringLiteral("..."));
  cmdCari->setFixedWidth(28);
  txtNama = lockedBox(this, "txtNama");
  txtNama->setAlignment(Qt::AlignLeft);
  txtMasuk = box(this, "txtMasuk");
  txtMasuk->setAlignment(Qt::AlignRight);
  txtKeluar = box(this, "txtKeluar");
  txtKeluar->setAlignment(Qt::AlignRight);
  txtJumlah = box(this, "txtJumlah");
  txtJumlah->setReadOnly(true);
  txtJumlahMasuk = box(this, "txtJumlahMasuk");
  txtJumlahMasuk->setReadOnly(true);
  txtJumlahMasuk->setAlignment(Qt::AlignRight);
  txtJumlahKeluar = box(this, "txtJumlahKeluar");
  txtJumlahKeluar->setReadOnly(true);
  txtJumlahKeluar->setAlignment(Qt::AlignRight);
  cmdCekAll = button(this, "cmdCekAll", QStringLiteral("Cek All"));
  cmdReset = button(this, "cmdReset", QStringLiteral("Reset"));
  cmdPreview = button(this, "cmdPreview", QStringLiteral("Preview"));
  cmdExport = button(this, "cmdExport", QStringLiteral("Export"));
  cmdValidasi = button(this, "cmdValidasi", QStringLiteral("VALIDASI"));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  pb1 = new QProgressBar(this);
  pb1->setObjectName(QStringLiteral("pb1"));

  auto* g = new QGridLayout;
  g->addWidget(label(this, "lblTanggal", QStringLiteral("Tanggal")), 0, 0);
  g->addWidget(txtTanggal, 0, 1, 1, 2);
  g->addWidget(label(this, "lblTransaksi", QStringLiteral("Jenis Transaksi")), 1, 0);
  g->addWidget(txtKdTransaksi, 1, 1);
  g->addWidget(cboTransaksi, 1, 2);
  g->addWidget(label(this, "lblPemilik", QStringLiteral("Jenis Pemilik")), 2, 0);
  g->addWidget(txtKdPemilik, 2, 1);
  g->addWidget(cboPemilik, 2, 2);
  g->addWidget(label(this, "lblKelas", QStringLiteral("Kelas")), 3, 0);
  g->addWidget(cboKelas, 3, 1, 1, 2);
  g->addWidget(label(this, "lblNorek", QStringLiteral("No. Rek Tujuan")), 0, 3);
  g->addWidget(txtNorek, 0, 4);
  g->addWidget(cmdCari, 0, 5);
  g->addWidget(label(this, "lblNama", QStringLiteral("Nama Rekening")), 1, 3);
  g->addWidget(txtNama, 1, 4, 1, 2);
  g->addWidget(label(this, "lblMasuk", QStringLiteral("Jumlah Masuk")), 2, 3);
  g->addWidget(txtMasuk, 2, 4, 1, 2);
  g->addWidget(label(this, "lblKeluar", QStringLiteral("Jumlah Keluar")), 3, 3);
  g->addWidget(txtKeluar, 3, 4, 1, 2);
  g->addWidget(cmdPreview, 3, 6);
  auto* t = new QGridLayout;
  t->addWidget(label(this, "lblJumlah", QStringLiteral("Jumlah Data")), 0, 0);
  t->addWidget(txtJumlah, 0, 1);
  t->addWidget(label(this, "lblJumlahMasuk", QStringLiteral("Jumlah Masuk")), 0, 2);
  t->addWidget(txtJumlahMasuk, 0, 3);
  t->addWidget(label(this, "lblJumlahKeluar", QStringLiteral("Jumlah Keluar")), 0, 4);
  t->addWidget(txtJumlahKeluar, 0, 5);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(g);
  v->addWidget(ListView1, 1);
  v->addLayout(t);
  v->addWidget(pb1);
  v->addLayout(buttonRow({cmdCekAll, cmdReset, cmdExport, cmdValidasi, cmdKeluar}));
  fixSize(this, 13500, 8800);
  // Tab: the filters down the left column, the target account, its amounts and Preview down the
  // right one, the list, then the buttons
  WindowKeys::setTabOrder({txtTanggal, txtKdTransaksi, cboTransaksi,   txtKdPemilik,    cboPemilik, cboKelas,
                           txtNorek,   cmdCari,        txtNama,        txtMasuk,        txtKeluar,  cmdPreview,
                           ListView1,  txtJumlah,      txtJumlahMasuk, txtJumlahKeluar, cmdCekAll,  cmdReset,
                           cmdExport,  cmdValidasi,    cmdKeluar});

  AmountBox::attach(txtMasuk);
  AmountBox::attach(txtKeluar);
  // A typed or restored code selects the matching combo item (the part after ':' at index 1) and
  // reapplies the amount and target rules of CekValidasi.
  connect(txtKdTransaksi, &QLineEdit::textChanged, this, [this](const QString& code) {
    PilihCombo(code, cboTransaksi, QStringLiteral(":"), 1);
    CekValidasi();
  });
  auto takeCode = [this] {
    // The guard keeps an empty selection from writing an empty code. activated is connected as
    // well, so picking the item already selected rewrites a code that was edited by hand.
    if (cboTransaksi->currentIndex() >= 0)
      txtKdTransaksi->setText(AmbilBagian(cboTransaksi->currentText(), QStringLiteral(":"), 1));
  };
  connect(cboTransaksi, &QComboBox::currentIndexChanged, this, takeCode);
  connect(cboTransaksi, &QComboBox::activated, this, takeCode);
  PickerPair::bind(cboPemilik, txtKdPemilik);
  connect(cmdPreview, &QPushButton::clicked, this, &frmTabTransKolektif::DataTabungan);
  connect(cmdCari, &QPushButton::clicked, this, [this] {
    // This button is enabled only for code 14, since CekValidasi enables it for that code alone;
    // when pick returns no row, the target is left as it was.
    if (auto row = ScreenRegistry::instance().pick(QStringLiteral("frmTabCari"), this, QStringLiteral("TabKolektif"))) {
      txtNorek->setText(row->value(PickedAccount::Rekening));
      txtNama->setText(row->value(PickedAccount::Nama));
    }
  });
  connect(cmdCekAll, &QPushButton::clicked, this, [this] {
    for (int i = 0; i < ListView1->rowCount(); ++i) ListView1->setChecked(i, true);
  });
  connect(cmdReset, &QPushButton::clicked, this, [this] {
    for (int i = 0; i < ListView1->rowCount(); ++i) ListView1->setChecked(i, false);
  });
  connect(cmdExport, &QPushButton::clicked, this, [this] {
    // An empty list is refused before the progress bar is shown; the bar is hidden again once the
    // export returns.
    if (ListView1->rowCount() == 0) return Messages::warning(QStringLiteral("Tidak ada data!"), this);
    pb1->setVisible(true);
    ExportToXL(ListView1, pb1, QStringLiteral("Mutasi Simpanan"));
    pb1->setVisible(false);
  });
  connect(cmdValidasi, &QPushButton::clicked, this, &frmTabTransKolektif::Validasi);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);

  // Load
  tanggal_ = Clock::today();
  txtTanggal->setText(Fmt::tanggal(tanggal_));
  txtMasuk->setText(QStringLiteral("0"));
  txtKeluar->setText(QStringLiteral("0"));
  IsiComboTransaksiKolektif(cboTransaksi);
  cboTransaksi->setCurrentIndex(-1);
  IsiComboKelas(cboKelas);
  IsiComboPemilik(cboPemilik);
  cboPemilik->setCurrentIndex(-1);
  // The columns are set at load, so the list has its layout before any Preview.
  TabelTabungan();
  pb1->setVisible(false);
}

// Refuses to close while Validasi's posting loop runs (running_), so the dialog is not closed
// while rows are still being posted; at other times it closes as usual.
void frmTabTransKolektif::reject() {
  if (running_) return;
  QDialog::reject();
}

// Sets the fourteen columns that the rows from CollectiveRun::load fill. Cells are read and
// written elsewhere in this file by KolektifCol index, so any change of order here must keep those
// indices in step. Columns of width 0 stay in the rows but take no width in the view.
void frmTabTransKolektif::TabelTabungan() {
  ListView1->setCheckboxes(true);
  ListView1->setColumns({{QStringLiteral("V"), 300, Qt::AlignLeft},
                         {QStringLiteral("No. Rekening"), 1300, Qt::AlignCenter},
                         {QStringLiteral("Kantor"), 0, Qt::AlignCenter},
                         {QStringLiteral("Alternatif"), 0, Qt::AlignCenter},
                         {QStringLiteral("Nama"), 3000, Qt::AlignLeft},
                         {QStringLiteral("Alamat"), 0, Qt::AlignLeft},
                         {QStringLiteral("Produk"), 0, Qt::AlignLeft},
                         {QStringLiteral("Status"), 0, Qt::AlignCenter},
                         {QStringLiteral("Saldo"), 1200, Qt::AlignRight},
                         {QStringLiteral("Kelas"), 900, Qt::AlignCenter},
                         {QStringLiteral("TransID"), 2000, Qt::AlignLeft},
                         {QStringLiteral("Masuk"), 1200, Qt::AlignRight},
                         {QStringLiteral("Keluar"), 1200, Qt::AlignRight},
                         {QStringLiteral("Status"), 1500, Qt::AlignLeft}});
}

// Preview: rebuilds the list for the owner kind code and class and merges in this user's cut-off
// run, if any. If reading the cut run fails, the list is not loaded either: an empty list is
// shown, followed by the error.
void frmTabTransKolektif::DataTabungan() {
  BusyCursor busy;
  CollectiveRun run(KoneksiUtama());
  // A run of this user that was cut off before its end is listed with what it posted.
  const Result<CollectiveRun::Unfinished> open = run.unfinished(session().xUserAlias);
  // valueOr gives a default Unfinished when the read failed; the code below treats run id 0 as no
  // cut run.
  const CollectiveRun::Unfinished stopped = open.valueOr({});
  const KolektifRun& cut = stopped.run;
  const std::vector<KolektifUnit>& units = stopped.units;
  // The list is loaded only when the cut-run read succeeded; otherwise that read's error is
  // carried into read, so the single dbError below reports it.
  const Result<std::vector<QStringList>> read = open ? run.load(txtKdPemilik->text(), cboKelas->currentText(), cut.id)
                                                     : Result<std::vector<QStringList>>::failure(open.error());
  std::vector<QStringList> rows = read.valueOr({});
  // VALIDASI passes runId_ to CollectiveRun::begin as the run to go on with, so it is replaced
  // here by the run found now, or by 0.
  runId_ = cut.id;
  if (cut.id != 0) {
    QHash<QString, const KolektifUnit*> byAccount;
    // The pointers point into units, which lives as long as stopped and so lasts through this
    // method; an account listed twice keeps its last unit.
    for (const KolektifUnit& u : units) byAccount.insert(u.rekening, &u);
    const QString amount = Fmt::angka(cut.jumlah);
    for (QStringList& r : rows) {
      const KolektifUnit* u = byAccount.value(r[KolektifCol::Rekening]);
      if (!u || !u->posted) continue;
      r[KolektifCol::TransID] = u->transId;
      // A posted unit's amount goes under Masuk for code 01 and under Keluar for any other code,
      // matching the box CekValidasi opens. For example, a cut run of code 02 for 25000 shows
      // 25000 under Keluar on its posted rows.
      r[cut.kode == QLatin1String("01") ? KolektifCol::Masuk : KolektifCol::Keluar] = amount;
      r[KolektifCol::Hasil] = QStringLiteral("VALIDASI");
    }
  }
  ListView1->setRows(std::move(rows));
  // postedBy_ holds only the posted units of the run found now, each mapped to that run's id; the
  // marks of earlier loads are dropped.
  postedBy_.clear();
  for (const KolektifUnit& u : units)
    if (u.posted) postedBy_.insert(u.rekening, cut.id);
  if (cut.id != 0) {
    QSet<QString> inRun;
    for (const KolektifUnit& u : units) inRun.insert(u.rekening);
    // Every account of the cut run is ticked, posted or not, and every other row is unticked;
    // VALIDASI then passes over the posted ones by their VALIDASI mark and posts the rest.
    for (int i = 0; i < ListView1->rowCount(); ++i)
      ListView1->setChecked(i, inRun.contains(ListView1->cell(i, KolektifCol::Rekening)));
    // The run's code, amount and target, so that "VALIDASI" goes on with it.
    txtKdTransaksi->setText(cut.kode);
    // The code is set first because its textChanged runs CekValidasi, which zeroes both amounts
    // and clears the target; the amount and target written after it would be wiped if the order
    // were reversed.
    if (cut.kode == QLatin1String("01"))
      txtMasuk->setText(Fmt::angka(cut.jumlah));
    else
      txtKeluar->setText(Fmt::angka(cut.jumlah));
    txtNorek->setText(cut.target);
    txtNama->setText(cut.targetNama);
  }
  if (ListView1->rowCount() > 0) ListView1->setCurrentRow(0);
  txtJumlah->setText(QString::number(ListView1->rowCount()));
  JumlahMasukKeluar();
  // The busy cursor ends before the message boxes, so they are not shown under it.
  busy.end();
  if (!read) Messages::dbError(read.error(), this);
  // For example, a cut run of 10 accounts with 4 posted reports "4 dari 10 rekening".
  if (cut.id != 0)
    Messages::information(QStringLiteral("Transaksi kolektif tanggal %1 terhenti sebelum selesai: %2 dari %3 rekening "
                                         "sudah divalidasi. VALIDASI melanjutkan sisanya.")
                              .arg(Fmt::tanggal(cut.tanggal))
                              .arg(cut.posted)
                              .arg(cut.units),
                          this);
  Messages::information(QStringLiteral("Silahkan cek list data untuk melanjutkan transaksi!"), this);
}

// Totals the Masuk and Keluar cells of every row; a cell that NilaiAngkaUang cannot read (ok
// false), such as an empty one, adds nothing. For example, Masuk cells of 10000, empty and 5000
// total 15000.
void frmTabTransKolektif::JumlahMasukKeluar() {
  Money masuk, keluar;
  for (int i = 0; i < ListView1->rowCount(); ++i) {
    bool ok = false;
    const Money m = NilaiAngkaUang(ListView1->cell(i, KolektifCol::Masuk), &ok);
    if (ok) masuk += m;
    const Money k = NilaiAngkaUang(ListView1->cell(i, KolektifCol::Keluar), &ok);
    if (ok) keluar += k;
  }
  txtJumlahMasuk->setText(Fmt::angka(masuk));
  txtJumlahKeluar->setText(Fmt::angka(keluar));
}

// Applies a kind's amount and target rules for codes 01, 02 and 14 only; any other code, a partly
// typed one included, leaves the boxes untouched. Each of the three resets both amounts to 0 and
// clears the target. Code 01 opens Masuk, 02 and 14 open Keluar, and only 14 enables the search
// for a target account.
void frmTabTransKolektif::CekValidasi() {
  const QString code = txtKdTransaksi->text();
  if (code != QLatin1String("01") && code != QLatin1String("02") && code != QLatin1String("14")) return;
  txtMasuk->setText(QStringLiteral("0"));
  txtKeluar->setText(QStringLiteral("0"));
  txtNorek->clear();
  txtNama->clear();
  mode(txtMasuk, code == QLatin1String("01"));
  mode(txtKeluar, code != QLatin1String("01"));
  cmdCari->setEnabled(code == QLatin1String("14"));
}

// VALIDASI: checks the input against the list size, asks for confirmation, then posts each ticked
// row as one unit of a run and reports the tally.
void frmTabTransKolektif::Validasi() {
  KolektifInput in;
  in.kode = txtKdTransaksi->text();
  in.target = txtNorek->text();
  in.masukText = txtMasuk->text();
  in.keluarText = txtKeluar->text();
  in.tanggal = tanggal_;
  in.alias = session().xUserAlias;
  CollectiveRun run(KoneksiUtama());
  // When check fails, showOutcome reports it and nothing is posted or asked.
  if (!showOutcome(run.check(in, ListView1->rowCount()), this)) return;
  if (!Messages::question(QStringLiteral("Apakah yakin akan memvalidasi transaksi ini?"), MsgButtons::YesNo, this,
                          QStringLiteral("")))
    return;
  const bool known = in.kode == QLatin1String("01") || in.kode == QLatin1String("02") || in.kode == QLatin1String("14");
  const int n = ListView1->rowCount();
  // The ticked rows this window has not posted yet are the run's units. A row this window has
  // already posted is not posted again.
  KolektifTally tally;
  tally.kode = in.kode;
  std::vector<int> todo;
  QStringList accounts, shownPosted;
  for (int i = 0; i < n; ++i) {
    if (!ListView1->isChecked(i)) continue;
    ++tally.asked;
    // Rows already showing VALIDASI are collected apart, so that after begin they can be counted
    // either as this run's own or as earlier postings.
    if (ListView1->cell(i, KolektifCol::Hasil) == QLatin1String("VALIDASI")) {
      shownPosted << ListView1->cell(i, KolektifCol::Rekening);
      continue;
    }
    todo.push_back(i);
    accounts << ListView1->cell(i, KolektifCol::Rekening);
  }
  // nothing of a code other than the three is posted: every ticked row is passed over
  tally.unknownCode = !known && tally.asked > 0;
  int shownContinued = 0;
  QString firstError;
  QPointer<frmTabTransKolektif> self(this);
  // Nothing is posted for an unknown code, or when every ticked row already shows VALIDASI; the
  // tally still reports the press.
  if (known && !todo.empty()) {
    qint64 runId = 0;
    // runId_ is offered as the run to go on with, and runId receives the run actually used; the
    // comparison below tells whether that is the same run.
    const ServiceOutcome begun = run.begin(in, accounts, runId_, &runId);
    if (!showOutcome(begun, this)) return;
    // Going on with a run cut off, its rows posted before the cut are its own, not passed over.
    if (runId == runId_)
      for (const QString& rek : std::as_const(shownPosted))
        if (postedBy_.value(rek) == runId) ++shownContinued;
    tally.continued = shownContinued;
    runId_ = runId;
    // From here until the loop ends, running_ keeps reject() from closing the dialog; a failed
    // begin returns before it is set.
    running_ = true;
    BusyCursor busy;
    DbAction action;  // once the server is not reached, the press opens no connection again
    entry_.renew();  // a press is an entry of its own; the units' marks keep a unit from posting twice
    for (size_t k = 0; k < todo.size(); ++k) {
      const int i = todo[k];
      // k + 1 is the unit's place within this press; postRow draws the unit's key from entry_.
      const KolektifResult r = run.postRow(in, runId, ListView1->cell(i, KolektifCol::Rekening),
                                           ListView1->cell(i, KolektifCol::Nama), &entry_, int(k) + 1);
      // The row shows whatever postRow returned, so a row that was not posted carries its status
      // text in the Hasil column.
      ListView1->setCell(i, KolektifCol::TransID, r.transId);
      ListView1->setCell(i, KolektifCol::Masuk, r.masuk);
      ListView1->setCell(i, KolektifCol::Keluar, r.keluar);
      ListView1->setCell(i, KolektifCol::Hasil, r.hasil);
      if (r.hasil == QLatin1String("VALIDASI")) {
        postedBy_.insert(ListView1->cell(i, KolektifCol::Rekening), runId);
        ++(r.earlier ? tally.continued : tally.posted);  // earlier: the run's own, from before
      } else if (r.notKnown) {
        ++tally.notKnown;
      } else if (!r.error.isEmpty()) {
        ++tally.failed;
        if (firstError.isEmpty()) firstError = r.error;
      } else {
        ++tally.refused;
      }
      // The last row never triggers the stop. For example, with 50 rows to do and the server lost
      // at k = 9, the other 40 are counted as not processed; their cells stay unmarked, so the
      // next press posts them.
      if (k + 1 < todo.size() && (r.notKnown || stopsRun(ServiceOutcome::serverError(r.error)))) {
        // The server or the network is gone: the press stops rather than wait for it row after
        // row; the rest was not sent (not processed), and pressing again posts it.
        tally.notProcessed += int(todo.size() - k - 1);
        break;
      }
      // Every 20 rows (k = 0, 20, 40 …) the window repaints without taking user input. If the
      // dialog was destroyed meanwhile, the QPointer is null and the method returns before
      // touching any member.
      if (k % 20 == 0) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!self) return;
      }
    }
    if (tally.notKnown > 0) {
      // left unfinished: Preview lists it with what stands, and going on with it posts the rest
      tally.notEnded = true;
    } else if (!run.finish(runId)) {
      tally.notEnded = true;
      if (firstError.isEmpty()) firstError = run.lastError();
    }
    busy.end();
    running_ = false;
  }
  // Ticked rows shown as posted that were not the resumed run's own count as earlier postings. For
  // example, 5 such rows, 3 of them posted by the resumed run, give earlier = 2.
  if (known) tally.earlier = int(shownPosted.size()) - shownContinued;
  JumlahMasukKeluar();
  // Only tally.posted triggers the announcement; rows counted as continued or earlier do not.
  if (tally.posted > 0) {
    // the legs, and the stored balances they moved
    DataEvents::announce(DataKind::Transactions);
    DataEvents::announce(DataKind::Accounts);
  }
  // A press that posted every ticked row says so plainly; any other ends with what it did and left.
  // The program's own words (a server not reached, a row held) go in the counts' box; a statement
  // the server refused follows in a box of its own.
  const bool ownWords = !firstError.isEmpty() && isOwnServerText(firstError);
  const QString text = ownWords ? tally.endText() + QStringLiteral("\n") + firstError : tally.endText();
  if (tally.didAll())
    Messages::information(text, this);
  else
    Messages::warning(text, this);
  // A statement the server refused gets its own error box. For example, with 3 failed rows its
  // text ends with "(3 baris gagal)".
  if (!firstError.isEmpty() && !ownWords)
    Messages::dbError(
        tally.failed > 0 ? firstError + QStringLiteral("\n(%1 baris gagal)").arg(tally.failed) : firstError, this);
}
