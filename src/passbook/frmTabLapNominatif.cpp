/*
 * Builds the nominative savings report screen: a report date, office, product and owner codes each
 * paired with a combo, and a class. DataRekap turns the current choices into a statement through
 * filter() and SavingsReports::nominatif, opens it into rs_, and lists it lazily with a count and
 * a balance total. Cetak reruns DataRekap first and prints that same rs_, so a printout always
 * matches a fresh listing of the current choices.
 */
#include "passbook/frmTabLapNominatif.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/Clock.h"
#include "core/Format.h"
#include "core/KodeKode.h"
#include "core/db/Koneksi.h"
#include "core/report/Report.h"
#include "core/report/ReportEngine.h"
#include "core/ui/BoxLength.h"
#include "core/ui/ListView.h"
#include "core/ui/PickerPair.h"

frmTabLapNominatif::frmTabLapNominatif(QWidget* parent)
    : ReportForm(QStringLiteral("frmTabLapNominatif"), QStringLiteral("LAPORAN NOMINATIF SIMPANAN"),
                 QStringLiteral("Form ini untuk melihat laporan nominatif simpanan"), true, parent) {
  dtAwal = datePicker("dtAwal");
  txtKdKantor = textBox("txtKdKantor");
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_kantor_master"), {{txtKdKantor, "kantor_kode"}});
  cboKantor = comboBox("cboKantor");
  txtKdProduk = textBox("txtKdProduk");
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_tabungan_produk"), {{txtKdProduk, "produk_kode"}});
  cboProduk = comboBox("cboProduk");
  txtKdPemilik = textBox("txtKdPemilik");
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("kode_pemilik"), {{txtKdPemilik, "pemilik_kode"}});
  cboPemilik = comboBox("cboPemilik");
  cboKelas = comboBox("cboKelas");
  txtJumlah = textBox("txtJumlah", true);
  txtJumlah->setAlignment(Qt::AlignCenter);
  // txtJumlah's font is set to non-bold explicitly, whatever font textBox gave it.
  QFont plain = txtJumlah->font();
  plain.setBold(false);
  txtJumlah->setFont(plain);
  txtTotal = textBox("txtTotal", true);
  txtTotal->setAlignment(Qt::AlignRight);
  for (QLineEdit* t : {txtKdKantor, txtKdProduk, txtKdPemilik}) t->setFixedWidth(40);

  auto* g = new QGridLayout;
  // Adds one captioned row: the caption in column 0 and, in column 1, the first widget at its own
  // width with the second, when given, stretching over the rest.
  auto pair = [&](int r, const QString& cap, QWidget* a, QWidget* b) {
    g->addWidget(new QLabel(cap, this), r, 0);
    auto* h = new QHBoxLayout;
    h->addWidget(a);
    if (b) h->addWidget(b, 1);
    g->addLayout(h, r, 1);
  };
  pair(0, QStringLiteral("Tanggal"), dtAwal, nullptr);
  pair(1, QStringLiteral("Kantor"), txtKdKantor, cboKantor);
  pair(2, QStringLiteral("Jenis Produk"), txtKdProduk, cboProduk);
  pair(3, QStringLiteral("Jenis Pemilik"), txtKdPemilik, cboPemilik);
  pair(4, QStringLiteral("Jenis Kelas"), cboKelas, nullptr);
  auto* fig = new QGridLayout;
  fig->addWidget(new QLabel(QStringLiteral("Jumlah Data"), this), 0, 0);
  fig->addWidget(txtJumlah, 0, 1);
  fig->addWidget(new QLabel(QStringLiteral("Total Rp."), this), 1, 0);
  fig->addWidget(txtTotal, 1, 1);
  arrange(g, fig, 12500, 8500);

  // Load
  dtAwal->setDate(Clock::today());
  IsiComboKantor(cboKantor);
  IsiComboProduk(cboProduk);
  IsiComboPemilik(cboPemilik);
  IsiComboKelas(cboKelas);
  PickerPair::bind(cboKantor, txtKdKantor);
  PickerPair::bind(cboProduk, txtKdProduk);
  PickerPair::bind(cboPemilik, txtKdPemilik);
  TabelRekap();

  connect(cmdPreview, &QPushButton::clicked, this, &frmTabLapNominatif::DataRekap);
  connect(cmdCetak, &QPushButton::clicked, this, &frmTabLapNominatif::Cetak);
}

void frmTabLapNominatif::TabelRekap() {
  // Nine columns matching, in order, the cells DataRekap builds; No is the 1-based position in the
  // result, not a database field.
  ListView1->setColumns({{QString(), 0, Qt::AlignLeft},
                         {QStringLiteral("No"), 700, Qt::AlignHCenter},
                         {QStringLiteral("Rekening"), 1200, Qt::AlignHCenter},
                         {QStringLiteral("Jenis"), 700, Qt::AlignHCenter},
                         {QStringLiteral("Kelas"), 700, Qt::AlignHCenter},
                         {QStringLiteral("Nama"), 2500, Qt::AlignLeft},
                         {QStringLiteral("Alamat"), 2500, Qt::AlignLeft},
                         {QStringLiteral("Saldo"), 1200, Qt::AlignRight},
                         {QStringLiteral("Tgl. Reg"), 1800, Qt::AlignLeft}});
}

SavingsReports::NominatifFilter frmTabLapNominatif::filter() const {
  // The values go in the order NominatifFilter takes them: date, office code, product code and
  // owner code from the text boxes, then the class as its combo shows it.
  return {dtAwal->date(), txtKdKantor->text(), txtKdProduk->text(), txtKdPemilik->text(), cboKelas->currentText()};
}

void frmTabLapNominatif::DataRekap() {
  const SavingsReports::Statement s = SavingsReports::nominatif(filter());
  ListView1->clear();
  open(s.sql, s.params);
  // Saldo is summed once right after opening; the count beside it is rs_.Count() of the same
  // result.
  const qint64 total = sumShown(QStringLiteral("Saldo"));
  // Each call repositions rs_ at row i and formats that row then; i + 1 becomes the No cell.
  ListView1->setLazyRows(rs_.Count(), [this](int i) {
    rs_.moveTo(i);
    auto v = [this](const char* c, FieldFormat f = FieldFormat::Text) {
      return ReportEngine::formatValue(rs_.Value(QString::fromLatin1(c)), f);
    };
    return QStringList{QString(),
                       QString::number(i + 1),
                       v("tab_rekening"),
                       v("tab_pemilik"),
                       v("nasabah_kelas"),
                       v("nasabah_nama_lengkap"),
                       v("Alamat"),
                       v("Saldo", FieldFormat::Angka),
                       v("tab_tgl_buka", FieldFormat::Tanggal)};
  });
  txtJumlah->setText(QString::number(rs_.Count()));
  txtTotal->setText(Fmt::angka(total));
}

void frmTabLapNominatif::Cetak() {
  // The list is read again first so rs_ holds the current selection; the printout then uses that
  // same record source, with only the report date passed to the layout.
  DataRekap();
  ReportLayout layout = SavingsReports::rptTabNominatif(dtAwal->date());
  Report::show(layout, &rs_, ReportOutput::Preview, this);
}
