/*
 * Builds the detailed transaction report screen: a date range, office, owner and transaction codes
 * paired with combos, class and user combos, and an account with its holder's name. DataTrans
 * turns filter() into a statement with SavingsReports::rinci, opens it into rs_, lists it lazily
 * and shows the count and the credit and debit totals, while listed_ records which statement the
 * list holds. Cetak compares the current selection with listed_ and either prints rs_ directly or
 * runs the selection through a separate ReportRows reader and then lists again. keyPressEvent
 * swallows Escape.
 */
#include "passbook/frmTabLapRinci.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/Clock.h"
#include "core/Format.h"
#include "core/KodeKode.h"
#include "core/db/Koneksi.h"
#include "core/main/PickedRows.h"
#include "core/main/ScreenRegistry.h"
#include "core/report/Report.h"
#include "core/report/ReportRows.h"
#include "core/ui/BoxLength.h"
#include "core/ui/DialogLook.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/PickerPair.h"

frmTabLapRinci::frmTabLapRinci(QWidget* parent)
    : ReportForm(QStringLiteral("frmTabLapRinci"), QStringLiteral("LAPORAN TRANSAKSI"),
                 QStringLiteral("Form ini untuk melihat laporan transaksi tabungan"), true, parent) {
  dtAwal = datePicker("dtAwal");
  dtAkhir = datePicker("dtAkhir");
  txtKdKantor = textBox("txtKdKantor");
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_kantor_master"), {{txtKdKantor, "kantor_kode"}});
  cboKantor = comboBox("cboKantor");
  txtKdPemilik = textBox("txtKdPemilik");
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("kode_pemilik"), {{txtKdPemilik, "pemilik_kode"}});
  cboPemilik = comboBox("cboPemilik");
  txtKdTrans = textBox("txtKdTrans");
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("kode_transaksi"), {{txtKdTrans, "trans_kode"}});
  cboTrans = comboBox("cboTrans");
  cboKelas = comboBox("cboKelas");
  cboUser = comboBox("cboUser");
  txtNoRekening = textBox("txtNoRekening");
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_tabungan_master"), {{txtNoRekening, "tab_rekening"}});
  cmdCari = DialogLook::button(this, "cmdCari", QStringLiteral("..."));
  cmdCari->setFixedWidth(28);
  txtNamaLengkap = textBox("txtNamaLengkap", true);
  txtJumlahData = textBox("txtJumlahData", true);
  txtJumlahData->setAlignment(Qt::AlignCenter);
  txtJumlahMasuk = textBox("txtJumlahMasuk", true);
  txtJumlahMasuk->setAlignment(Qt::AlignRight);
  // Both totals show 0 before the first preview.
  txtJumlahMasuk->setText(QStringLiteral("0"));
  txtJumlahKeluar = textBox("txtJumlahKeluar", true);
  txtJumlahKeluar->setAlignment(Qt::AlignRight);
  txtJumlahKeluar->setText(QStringLiteral("0"));
  for (QLineEdit* t : {txtKdKantor, txtKdPemilik, txtKdTrans}) t->setFixedWidth(40);

  auto* g = new QGridLayout;
  // Lays out one captioned row: the code box at its fixed width and, when given, the combo
  // stretching beside it.
  auto pair = [&](int r, const QString& cap, QWidget* a, QWidget* b) {
    g->addWidget(new QLabel(cap, this), r, 0);
    auto* h = new QHBoxLayout;
    h->addWidget(a);
    if (b) h->addWidget(b, 1);
    g->addLayout(h, r, 1);
  };
  auto* tgl = new QHBoxLayout;
  tgl->addWidget(dtAwal);
  tgl->addWidget(new QLabel(QStringLiteral("s/d"), this));
  tgl->addWidget(dtAkhir);
  tgl->addStretch(1);
  g->addWidget(new QLabel(QStringLiteral("Tanggal"), this), 0, 0);
  g->addLayout(tgl, 0, 1);
  pair(1, QStringLiteral("Kantor"), txtKdKantor, cboKantor);
  pair(2, QStringLiteral("Pemilik"), txtKdPemilik, cboPemilik);
  pair(3, QStringLiteral("Jenis Trans"), txtKdTrans, cboTrans);
  // Class and user share row 4, each combo taking an equal share of the stretch.
  auto* ku = new QHBoxLayout;
  ku->addWidget(cboKelas, 1);
  ku->addWidget(new QLabel(QStringLiteral("Reg. User"), this));
  ku->addWidget(cboUser, 1);
  g->addWidget(new QLabel(QStringLiteral("Kelas"), this), 4, 0);
  g->addLayout(ku, 4, 1);
  auto* rek = new QHBoxLayout;
  rek->addWidget(txtNoRekening);
  rek->addWidget(cmdCari);
  rek->addWidget(txtNamaLengkap, 1);
  g->addWidget(new QLabel(QStringLiteral("Rekening"), this), 5, 0);
  g->addLayout(rek, 5, 1);
  auto* fig = new QGridLayout;
  fig->addWidget(new QLabel(QStringLiteral("Jumlah Data"), this), 0, 0);
  fig->addWidget(txtJumlahData, 0, 1);
  fig->addWidget(new QLabel(QStringLiteral("Jumlah Masuk "), this), 1, 0);
  fig->addWidget(txtJumlahMasuk, 1, 1);
  fig->addWidget(new QLabel(QStringLiteral("Jumlah Keluar"), this), 2, 0);
  fig->addWidget(txtJumlahKeluar, 2, 1);
  arrange(g, fig, 15000, 9000);

  // Load
  dtAwal->setDate(Clock::today());
  dtAkhir->setDate(Clock::today());
  IsiComboKantor(cboKantor);
  IsiComboPemilik(cboPemilik);
  IsiComboTransaksi(cboTrans);
  IsiComboKelas(cboKelas);
  IsiComboUser(cboUser);
  PickerPair::bind(cboKantor, txtKdKantor);
  PickerPair::bind(cboPemilik, txtKdPemilik);
  PickerPair::bind(cboTrans, txtKdTrans);
  TabelTrans();

  connect(cmdPreview, &QPushButton::clicked, this, &frmTabLapRinci::DataTrans);
  connect(cmdCetak, &QPushButton::clicked, this, &frmTabLapRinci::Cetak);
  // A cancelled search leaves number and name untouched; a pick fills both, and this form looks
  // nothing up while the number is typed.
  connect(cmdCari, &QPushButton::clicked, this, [this] {
    if (auto row = ScreenRegistry::instance().pick(QStringLiteral("frmTabCari"), this, QStringLiteral("TabLaporan"))) {
      txtNoRekening->setText(row->value(PickedAccount::Rekening));
      txtNamaLengkap->setText(row->value(PickedAccount::Nama));
    }
  });
}

void frmTabLapRinci::keyPressEvent(QKeyEvent* e) {
  // Escape is accepted and not forwarded, so ReportForm never sees it; every other key goes on to
  // ReportForm.
  if (e->key() == Qt::Key_Escape) {
    e->accept();
    return;
  }
  ReportForm::keyPressEvent(e);
}

void frmTabLapRinci::TabelTrans() {
  // Seventeen columns, whose order matches the cell list SavingsReports::rinciCells returns for
  // each row.
  ListView1->setColumns({{QString(), 1, Qt::AlignLeft},
                         {QStringLiteral("Trans ID"), 1800, Qt::AlignHCenter},
                         {QStringLiteral("Tanggal"), 1200, Qt::AlignHCenter},
                         {QStringLiteral("Kode"), 600, Qt::AlignHCenter},
                         {QStringLiteral("Bukti"), 0, Qt::AlignLeft},
                         {QStringLiteral("Uraian"), 5000, Qt::AlignLeft},
                         {QStringLiteral("Masuk"), 1000, Qt::AlignRight},
                         {QStringLiteral("Keluar"), 1000, Qt::AlignRight},
                         {QStringLiteral("Uraian"), 0, Qt::AlignLeft},
                         {QStringLiteral("Status"), 0, Qt::AlignHCenter},
                         {QStringLiteral("Reg. time"), 1700, Qt::AlignLeft},
                         {QStringLiteral("User"), 1500, Qt::AlignLeft},
                         {QStringLiteral("Norek"), 1300, Qt::AlignLeft},
                         {QStringLiteral("Nama"), 2000, Qt::AlignLeft},
                         {QStringLiteral("Kelas"), 800, Qt::AlignHCenter},
                         {QStringLiteral("Nama1"), 2000, Qt::AlignLeft},
                         {QStringLiteral("Kelas1"), 800, Qt::AlignHCenter}});
}

SavingsReports::RinciFilter frmTabLapRinci::filter() const {
  // The codes come from the text boxes and class and user from the combos' visible text, so a code
  // typed by hand is used as typed.
  SavingsReports::RinciFilter f;
  f.awal = dtAwal->date();
  f.akhir = dtAkhir->date();
  f.kantor = txtKdKantor->text();
  f.pemilik = txtKdPemilik->text();
  f.trans = txtKdTrans->text();
  f.kelas = cboKelas->currentText();
  f.rekening = txtNoRekening->text();
  f.user = cboUser->currentText();
  return f;
}

void frmTabLapRinci::DataTrans() {
  const SavingsReports::Statement s = SavingsReports::rinci(filter());
  ListView1->clear();
  // A failed open leaves listed_ empty, so no later Cetak can match it and the printout reads its
  // rows for itself.
  listed_ = open(s.sql, s.params) ? s : SavingsReports::Statement{};
  // Totals of the amounts as the list shows them (whole rupiah), over the validated rows.
  const QString status = QStringLiteral("Status"), validasi = QStringLiteral("Validasi");
  // Both totals are taken right after opening, from the same result that fills the list.
  const qint64 masuk = sumShown(QStringLiteral("trans_jumlah_masuk"), status, validasi);
  const qint64 keluar = sumShown(QStringLiteral("trans_jumlah_keluar"), status, validasi);
  ListView1->setLazyRows(rs_.Count(), [this](int i) {
    // Each call moves rs_ to row i and lets rinciCells build all of that row's cells.
    rs_.moveTo(i);
    return SavingsReports::rinciCells(rs_);
  });
  txtJumlahData->setText(QString::number(rs_.Count()));
  txtJumlahMasuk->setText(Fmt::angka(masuk));
  txtJumlahKeluar->setText(Fmt::angka(keluar));
}

void frmTabLapRinci::Cetak() {
  // The statement is rebuilt from the current boxes, so any change since the last preview shows up
  // as a different SQL text or parameter list.
  const SavingsReports::Statement s = SavingsReports::rinci(filter());
  ReportLayout layout = SavingsReports::rptTabTransaksi(dtAwal->date(), dtAkhir->date());
  // For instance, changing only the office code after a preview alters the statement's parameters
  // or text, so the comparison fails and the second path runs; printing with nothing changed takes
  // this first path.
  if (s.sql == listed_.sql && s.params == listed_.params) {
    // The list holds this very selection's rows: the preview is handed them, nothing is read
    // again, and what prints is what the list shows.
    Report::show(layout, &rs_, ReportOutput::Preview, this);
    return;
  }
  // Another selection: the printout runs it itself, its rows kept on the server and read a block
  // at a time as the pages are laid out, so the preview shows page one once that page's rows are
  // read; the list is read again afterwards.
  auto rows = std::make_shared<ReportRows>(KoneksiUtama());
  // If the separate reader cannot open, its error is shown and the list keeps its rows.
  if (!rows->Open(s.sql, s.params)) {
    Messages::dbError(rows->lastError(), this);
    return;
  }
  Report::show(layout, rows, ReportOutput::Preview, this);
  rows->Close();
  // Listing again afterwards makes listed_ match the printed selection, so a second Cetak with no
  // changes prints straight from rs_.
  DataTrans();
}
