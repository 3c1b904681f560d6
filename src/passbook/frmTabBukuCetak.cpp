/*
 * A dialog for printing one account's passbook. It lists the account's validated legs between two
 * dates with tick boxes. The ticked legs are numbered onto passbook lines, written through
 * Passbook::writeLines, and previewed with the mutation layout. rows_ holds the read rows in list
 * order, so list row i is rows_[i]; DataTrans fills both and Cari clears both. A one-second timer
 * re-reads the Tabungan template line counts and recomputes the ticked count and the starting
 * line. Tick changes and edits of "Baris ke" or "Halaman Baru" update the same boxes at once.
 */
#include "passbook/frmTabBukuCetak.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <iterator>

#include "core/Clock.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/main/PickedRows.h"
#include "core/main/ScreenRegistry.h"
#include "core/report/Report.h"
#include "core/spreadsheet/ListExport.h"
#include "core/ui/BoxLength.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/Kit.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"
#include "core/ui/Twips.h"
#include "core/ui/WindowKeys.h"

namespace {

using Kit::box;

QDateEdit* datePicker(QWidget* parent, const char* name) {
  auto* d = new QDateEdit(parent);
  d->setObjectName(QString::fromLatin1(name));
  d->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  d->setCalendarPopup(true);
  return d;
}

// The migration date as set_app holds it: "dd-mm-yyyy" or "yyyy-mm-dd".
QDate migrationDate(const QString& text) {
  // If the first parse fails, only the first ten characters are tried as yyyy-MM-dd, so a value
  // such as "2020-01-31 00:00:00" still reads as a date. If both attempts fail, the result is an
  // invalid QDate and the constructor falls back to today.
  QDate d = Fmt::parseTanggal(text);
  if (!d.isValid()) d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
  return d;
}

}  // namespace

frmTabBukuCetak::frmTabBukuCetak(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmTabBukuCetak"));
  fixedDialog(this);
  lblJudul = titleLabel(this, QStringLiteral("CETAK BUKU SIMPANAN"));
  lblSubJudul = subtitleLabel(this, QStringLiteral("Form ini untuk cetak buku simpanan"));

  txtNoRekening = box(this, "txtNoRekening");
  // Sizes the account box against the tab_rekening column of data_tabungan_master.
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_tabungan_master"), {{txtNoRekening, "tab_rekening"}});
  cmdCari = button(this, "cmdCari", QStringLiteral("..."));
  cmdCari->setFixedWidth(28);
  txtRekAlternatif = Kit::greyBox(this, "txtRekAlternatif");
  txtNasabahID = Kit::greyBox(this, "txtNasabahID");
  txtNamaLengkap = Kit::greyBox(this, "txtNamaLengkap");
  txtTglReg = Kit::greyBox(this, "txtTglReg");
  txtAlamat = Kit::greyBox(this, "txtAlamat");
  txtProduk = Kit::greyBox(this, "txtProduk");
  dtAwal = datePicker(this, "dtAwal");
  dtAkhir = datePicker(this, "dtAkhir");
  txtSaldoAwal = Kit::greyBox(this, "txtSaldoAwal");
  txtSaldoAwal->setAlignment(Qt::AlignRight);
  txtJumlahAtas = Kit::greyBox(this, "txtJumlahAtas");
  txtJumlahBawah = Kit::greyBox(this, "txtJumlahBawah");
  txtJumlahBaris = Kit::greyBox(this, "txtJumlahBaris");
  txtBarisKe = box(this, "txtBarisKe");
  txtBarisKe->setText(QStringLiteral("0"));
  chkHalamanBaru = new QCheckBox(QStringLiteral("Halaman Baru"), this);
  chkHalamanBaru->setObjectName(QStringLiteral("chkHalamanBaru"));
  chkLIst = new QCheckBox(QStringLiteral("Check ALL"), this);
  chkLIst->setObjectName(QStringLiteral("chkLIst"));
  txtSelected = Kit::greyBox(this, "txtSelected");
  txtBarisMulai = Kit::greyBox(this, "txtBarisMulai");
  pb1 = new QProgressBar(this);
  pb1->setObjectName(QStringLiteral("pb1"));
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // Each 1000 ms tick runs SetCetakan, CekSelected and BarisMulai. The timer is started only at
  // the end of the constructor.
  Timer1->setInterval(1000);
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  cmdPreview = button(this, "cmdPreview", QStringLiteral("PREVIEW MUTASI"));
  cmdCetak = button(this, "cmdCetak", QStringLiteral("    CETAK"));
  cmdCover = button(this, "cmdCover", QStringLiteral("Cetak Cover"));
  cmdTemplate = button(this, "cmdTemplate", QStringLiteral("Set Cetakan"));
  cmdExport = button(this, "cmdExport", QStringLiteral("Export"));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));

  auto* akun = new QGridLayout;
  int r = 0;
  auto* rek = new QHBoxLayout;
  rek->addWidget(txtNoRekening, 1);
  rek->addWidget(cmdCari);
  akun->addWidget(new QLabel(QStringLiteral("No. Rekening"), this), r, 0);
  akun->addLayout(rek, r, 1);
  akun->addWidget(new QLabel(QStringLiteral("No. Alternatif"), this), r, 2);
  akun->addWidget(txtRekAlternatif, r, 3);
  // Each row's last widget takes r++, which moves the next widgets to a new grid row. The customer
  // ID sits in column 4 of the account row.
  akun->addWidget(txtNasabahID, r++, 4);
  akun->addWidget(new QLabel(QStringLiteral("Nama Lengkap"), this), r, 0);
  akun->addWidget(txtNamaLengkap, r, 1);
  akun->addWidget(new QLabel(QStringLiteral("Tgl. Reg"), this), r, 2);
  akun->addWidget(txtTglReg, r++, 3);
  akun->addWidget(new QLabel(QStringLiteral("Alamat"), this), r, 0);
  akun->addWidget(txtAlamat, r, 1);
  // The product box spans columns 3 and 4 of the address row.
  akun->addWidget(txtProduk, r++, 3, 1, 2);
  auto* tgl = new QHBoxLayout;
  tgl->addWidget(dtAwal);
  tgl->addWidget(new QLabel(QStringLiteral("s/d"), this));
  tgl->addWidget(dtAkhir);
  tgl->addStretch(1);
  akun->addWidget(new QLabel(QStringLiteral("Tanggal Mutasi"), this), r, 0);
  akun->addLayout(tgl, r, 1);
  akun->addWidget(new QLabel(QStringLiteral("Saldo Akhir"), this), r, 2);
  akun->addWidget(txtSaldoAwal, r++, 3);

  auto* halaman = new QGridLayout;
  halaman->addWidget(new QLabel(QStringLiteral("Jumlah Atas"), this), 0, 0);
  halaman->addWidget(txtJumlahAtas, 0, 1);
  halaman->addWidget(new QLabel(QStringLiteral("Jumlah Bawah"), this), 1, 0);
  halaman->addWidget(txtJumlahBawah, 1, 1);
  halaman->addWidget(new QLabel(QStringLiteral("Jumlah Baris"), this), 2, 0);
  halaman->addWidget(txtJumlahBaris, 2, 1);
  halaman->addWidget(txtBarisKe, 3, 1);
  halaman->addWidget(chkHalamanBaru, 4, 1);
  halaman->addWidget(chkLIst, 5, 1);
  halaman->addWidget(new QLabel(QStringLiteral("Selected"), this), 6, 0);
  halaman->addWidget(txtSelected, 6, 1);
  halaman->addWidget(new QLabel(QStringLiteral("Baris Mulai"), this), 7, 0);
  halaman->addWidget(txtBarisMulai, 7, 1);
  // The legend reads down two columns, close together: with it the window shows every box and
  // button at 1366 x 768.
  auto* legenda = new QGroupBox(QStringLiteral("Kode Transaksi:"), this);
  auto* lv = new QGridLayout(legenda);
  lv->setVerticalSpacing(0);
  const char* const kode[] = {"00 : Saldo Migrasi ",   "01 : Setoran Tunai",       "02 : Penarikan Tunai",
                              "03 : Bunga Tabungan",   "04 : Biaya Adm. Tabungan", "05 : Biaya Rek. Pasif",
                              "06 : Pajak Tabungan",   "11 : Bunga Deposito",      "12 : OB Antar Tabungan",
                              "13 : Setoran dari ABA", "14 : Setoran Deposito",    "15 : Penarikan Deposito",
                              "16 : Realisasi Kredit", "17 : Angsuran Kredit",     "18 : Potongan Kredit",
                              "19 : Pembayaran lain2", "21 : Setoran dari COA",    "22 : Tarik ke COA"};
  // Fills the first column before the second. With 18 codes, (18 + 1) / 2 = 9, so index i goes to
  // row i % 9 and column i / 9: "00" to "12" on the left and "13" to "22" on the right. An odd
  // count would leave the extra entry in the first column.
  const int perColumn = int(std::size(kode) + 1) / 2;
  for (int i = 0; i < int(std::size(kode)); ++i)
    lv->addWidget(new QLabel(QString::fromUtf8(kode[i]), legenda), i % perColumn, i / perColumn);
  auto* kanan = new QVBoxLayout;
  kanan->addLayout(halaman);
  kanan->addWidget(legenda);
  kanan->addStretch(1);
  auto* tengah = new QHBoxLayout;
  tengah->addWidget(ListView1, 1);
  tengah->addLayout(kanan);

  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(akun);
  v->addLayout(tengah, 1);
  v->addWidget(pb1);
  v->addLayout(buttonRow({cmdPreview, cmdCetak, cmdCover, cmdTemplate, cmdExport, cmdKeluar}));
  // The size is given in twips (13500 x 9000) and converted to pixels.
  resize(Twips::px(13500), Twips::px(9000));
  // Tab: the account and the dates, the list, the print settings beside it, then the buttons
  WindowKeys::readingTabOrder(this, {cmdPreview, cmdCetak, cmdCover, cmdTemplate, cmdExport, cmdKeluar});

  connect(cmdCari, &QPushButton::clicked, this, &frmTabBukuCetak::Cari);
  connect(cmdPreview, &QPushButton::clicked, this, &frmTabBukuCetak::Preview);
  connect(cmdCetak, &QPushButton::clicked, this, &frmTabBukuCetak::Cetak);
  connect(cmdCover, &QPushButton::clicked, this, &frmTabBukuCetak::Cover);
  connect(cmdTemplate, &QPushButton::clicked, this,
          [this] { ScreenRegistry::instance().openOrTell(QStringLiteral("frmTemplateTabungan"), this); });
  connect(cmdExport, &QPushButton::clicked, this, &frmTabBukuCetak::Export);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
  connect(chkLIst, &QCheckBox::clicked, this, &frmTabBukuCetak::CheckAll);
  // A click on an empty list only warns. Otherwise the ticked count is recounted, because a click
  // may have toggled a box.
  connect(ListView1, &QAbstractItemView::clicked, this, [this] {
    if (ListView1->rowCount() == 0)
      Messages::warning(QStringLiteral("Tidak ada data!"), this);
    else
      CekSelected();
  });
  // "Baris Mulai" and "Selected" follow every change at once, so a print never starts from a
  // value the timer has not caught up with yet.
  connect(ListView1->model(), &QAbstractItemModel::dataChanged, this, &frmTabBukuCetak::CekSelected);
  // Typing in "Baris ke" and toggling "Halaman Baru" both recompute "Baris Mulai" at once.
  connect(txtBarisKe, &QLineEdit::textChanged, this, &frmTabBukuCetak::BarisMulai);
  connect(chkHalamanBaru, &QCheckBox::toggled, this, &frmTabBukuCetak::BarisMulai);
  // The timer re-reads the template line counts first, then recounts ticks and the starting line,
  // so the boxes match what is stored between user actions.
  connect(Timer1, &QTimer::timeout, this, [this] {
    SetCetakan();
    CekSelected();
    BarisMulai();
  });

  // Load
  pb1->setVisible(false);
  const QDate migrasi = migrationDate(session().xTanggalMigrasi);
  // The start date defaults to the migration date from the session, or to today when that text
  // does not read as a date.
  dtAwal->setDate(migrasi.isValid() ? migrasi : Clock::today());
  dtAkhir->setDate(Clock::today());
  TabelTrans();
  // The minimum width is measured after TabelTrans has set the columns, so the measurement sees
  // all nine of them.
  ListView1->setMinimumWidth(ListView1->roomForColumns());  // every column of the list whole
  SetCetakan();
  BarisMulai();
  // The template editor is open only to those its menu key was granted to.
  const Result<bool> mayEdit = Passbook::mayEditTemplates(KoneksiUtama(), session().xUserGroup);
  // valueOr(false) leaves the button disabled when the permission read fails. The error is then
  // shown, after the button state has been set.
  cmdTemplate->setEnabled(mayEdit.valueOr(false));
  if (!mayEdit) Messages::dbError(mayEdit.error(), this);
  Timer1->start();
}

void frmTabBukuCetak::TabelTrans() {
  ListView1->clear();
  ListView1->setCheckboxes(true);
  // This column order must match the cells that DataTrans builds. "V" carries the tick box with an
  // empty text, and "ID" gets a width of 0.
  ListView1->setColumns({{QStringLiteral("V"), 300, Qt::AlignLeft},
                         {QStringLiteral("ID"), 0, Qt::AlignHCenter},
                         {QStringLiteral("Tanggal"), 1200, Qt::AlignHCenter},
                         {QStringLiteral("Kode"), 700, Qt::AlignHCenter},
                         {QStringLiteral("Masuk"), 1100, Qt::AlignRight},
                         {QStringLiteral("Keluar"), 1100, Qt::AlignRight},
                         {QStringLiteral("Saldo"), 1200, Qt::AlignRight},
                         {QStringLiteral("Ket"), 3500, Qt::AlignLeft},
                         {QStringLiteral("User"), 1500, Qt::AlignLeft}});
  ListView1->header()->setSectionsClickable(false);  // this list does not sort
}

void frmTabBukuCetak::SetCetakan() {
  // Read again on every tick of the timer: a failed read keeps the figures shown and says
  // nothing (a message each second would stack up); the next tick reads again.
  const Result<QHash<QString, QString>> read =
      Templates::load(KoneksiUtama(), QString::fromLatin1(Templates::kTabungan));
  // A failed read changes no box, so the figures shown last remain.
  if (!read) return;
  const QHash<QString, QString>& values = *read;
  bool any = false;
  // Only keys present in the stored set overwrite their box. If neither key is stored, "Jumlah
  // Baris" also keeps its last value.
  if (values.contains(QStringLiteral("MutasiJumlahBarisAtas"))) {
    txtJumlahAtas->setText(values.value(QStringLiteral("MutasiJumlahBarisAtas")));
    any = true;
  }
  if (values.contains(QStringLiteral("MutasiJumlahBarisBawah"))) {
    txtJumlahBawah->setText(values.value(QStringLiteral("MutasiJumlahBarisBawah")));
    any = true;
  }
  // "Jumlah Baris" is the sum of the two shown values, recomputed whenever either key was found.
  // For example, 12 above and 14 below give 26.
  if (any)
    txtJumlahBaris->setText(
        QString::number(Passbook::val(txtJumlahAtas->text()) + Passbook::val(txtJumlahBawah->text())));
}

// Counts ticked rows into "Selected", which Cetak hands to Passbook::check as the ticked count.
void frmTabBukuCetak::CekSelected() {
  int n = 0;
  for (int i = 0; i < ListView1->rowCount(); ++i)
    if (ListView1->isChecked(i)) ++n;
  txtSelected->setText(QString::number(n));
}

void frmTabBukuCetak::BarisMulai() {
  // The starting line comes from Passbook::barisMulai, using the "Halaman Baru" tick and the
  // "Baris ke" text.
  txtBarisMulai->setText(QString::number(Passbook::barisMulai(chkHalamanBaru->isChecked(), txtBarisKe->text())));
}

void frmTabBukuCetak::Preview() {
  // Only emptiness is checked here. The account number itself is passed to Passbook::list as
  // typed.
  if (txtNoRekening->text().isEmpty()) {
    Messages::warning(QStringLiteral("Pilih rekening!"), this);
    return;
  }
  DataTrans();
}

void frmTabBukuCetak::DataTrans() {
  BusyCursor busy(Qt::WaitCursor);
  Result<Passbook::PassbookList> read =
      Passbook::list(KoneksiUtama(), txtNoRekening->text(), dtAwal->date(), dtAkhir->date());
  // When the read fails, rows_ and the list are emptied, so an earlier account's legs cannot stay
  // tickable. The balance box then keeps its old text.
  rows_ = read ? std::move(read->rows) : std::vector<PassbookRow>();
  std::vector<QStringList> cells;
  cells.reserve(rows_.size());
  for (const PassbookRow& r : rows_)
    cells.push_back({QString(), r.id, Fmt::tanggal(r.tanggal), r.kode, Fmt::angka(r.masuk), Fmt::angka(r.keluar),
                     Fmt::angka(r.saldo), r.uraian, r.user});
  ListView1->setRows(std::move(cells));
  // Without legs in the range the balance stays the one brought forward.
  if (read) txtSaldoAwal->setText(Fmt::angka(rows_.empty() ? read->opening : rows_.back().saldo));
  CekSelected();
  // The database error is shown only after the list and the counts have been redrawn.
  if (!read) Messages::dbError(read.error(), this);
}

void frmTabBukuCetak::CheckAll() {
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada mutasi!"), this);
    chkLIst->setChecked(false);
    return;
  }
  // Every row takes the state of "Check ALL". CekSelected is then called directly, so the count is
  // updated here as well.
  for (int i = 0; i < ListView1->rowCount(); ++i) ListView1->setChecked(i, chkLIst->isChecked());
  CekSelected();
}

void frmTabBukuCetak::Cetak() {
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada mutasi!"), this);
    return;
  }
  // "Halaman Baru" resets "Baris ke" to 0 before the recount, so Passbook::check and the line
  // numbering both see the reset value.
  if (chkHalamanBaru->isChecked()) txtBarisKe->setText(QStringLiteral("0"));
  CekSelected();
  BarisMulai();
  PassbookPrintCheck c;
  c.listRows = ListView1->rowCount();
  c.ticked = txtSelected->text().toInt();
  c.barisKe = txtBarisKe->text();
  c.halamanBaru = chkHalamanBaru->isChecked();
  c.barisMulai = txtBarisMulai->text();
  c.jumlahBaris = txtJumlahBaris->text();
  // Passbook::check receives the list size, the ticked count and the page figures as the boxes
  // show them. showOutcome decides whether printing goes on.
  if (!showOutcome(Passbook::check(c), this)) return;
  int baris = 0;
  if (chkHalamanBaru->isChecked()) {
    if (!Messages::question(QStringLiteral("Yakin akan mencetak mutasi pada halaman baru?"), MsgButtons::YesNo, this))
      return;
  } else {
    baris = Passbook::val(txtBarisKe->text());
    if (baris == 0) {
      Messages::warning(QStringLiteral("Baris ke tidak boleh dari baris ke-0!"), this);
      txtBarisKe->setFocus();
      return;
    }
  }
  std::vector<PassbookLine> lines;
  // Bounded by both the list and rows_, because list row i is read from rows_[i]. Unticked rows
  // take no line number, so the ticked legs print on consecutive lines.
  for (int i = 0; i < ListView1->rowCount() && i < int(rows_.size()); ++i) {
    if (!ListView1->isChecked(i)) continue;
    const PassbookRow& r = rows_[std::size_t(i)];
    lines.push_back({++baris, r.tanggal, r.kode, r.keluar, r.masuk, r.saldo, r.user});
  }
  // The lines are written before the template is read. If the template read or the report open
  // fails after this point, the written lines remain.
  if (!showOutcome(Passbook::writeLines(KoneksiUtama(), lines), this)) return;
  const Result<QHash<QString, QString>> values =
      Templates::load(KoneksiUtama(), QString::fromLatin1(Templates::kTabungan));
  if (!values) {
    Messages::dbError(values.error(), this);
    return;
  }
  // BukaReport opens rsReport on the statement that reads the written lines back. The layout
  // receives the first line's number as its starting line.
  if (!BukaReport(Passbook::linesStatement())) {
    Messages::dbError(rsReport().lastError(), this);
    return;
  }
  ReportLayout layout = Passbook::rptMutasiTabungan(TemplateValues(*values), lines.front().no);
  Report::show(layout, &rsReport(), ReportOutput::Preview, this);
}

void frmTabBukuCetak::Cover() {
  if (txtNoRekening->text().isEmpty()) {
    Messages::warning(QStringLiteral("Rekening belum dipilih!"), this);
    return;
  }
  if (txtNamaLengkap->text().isEmpty()) {
    Messages::warning(QStringLiteral("Nama belum dipilih!"), this);
    return;
  }
  const Result<QHash<QString, QString>> values =
      Templates::load(KoneksiUtama(), QString::fromLatin1(Templates::kTabungan));
  if (!values) {
    Messages::dbError(values.error(), this);
    return;
  }
  // The cover is laid out only from the template and the four boxes shown, without a record
  // source.
  ReportLayout layout = Passbook::rptCoverTabungan(
      TemplateValues(*values),
      {txtNasabahID->text(), txtNoRekening->text(), txtNamaLengkap->text(), txtAlamat->text()});
  Report::show(layout, nullptr, ReportOutput::Preview, this);
}

void frmTabBukuCetak::Export() {
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  // The progress bar is shown only while ExportToXL runs, and ExportToXL drives it.
  pb1->setVisible(true);
  ExportToXL(ListView1, pb1, QStringLiteral("Mutasi Simpanan"));
  pb1->setVisible(false);
}

void frmTabBukuCetak::Cari() {
  // pick yields a row only when one is chosen. After a cancel the boxes keep their text, but the
  // list is still cleared below.
  if (auto row = ScreenRegistry::instance().pick(QStringLiteral("frmTabCari"), this, QStringLiteral("CetakBuku"))) {
    // One box after the other: each box's change handling runs before the next is written.
    using namespace PickedAccount;
    txtNasabahID->setText(row->value(NasabahID));
    txtNoRekening->setText(row->value(Rekening));
    txtRekAlternatif->setText(row->value(Alternatif));
    txtNamaLengkap->setText(row->value(Nama));
    txtAlamat->setText(row->value(Alamat));
    txtTglReg->setText(row->value(TglBuka));
    txtProduk->setText(row->value(Produk));
  }
  // The list and rows_ are cleared in every case, so Cetak cannot print the previous account's
  // legs under a newly picked account. Preview has to be run again.
  ListView1->clear();
  rows_.clear();
  CekSelected();
}
