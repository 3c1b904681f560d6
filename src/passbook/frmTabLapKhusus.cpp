/*
 * Builds the special-transaction report screen: a date range, an optional account with its
 * holder's name, and a class that must be chosen. Preview checks the class, then DataTrans asks
 * SavingsReports::khusus for the statement, opens it into the form's record source rs_ and lists
 * it. The list reads rs_ one row per call, so the rows, the count and the total all come from the
 * same result. TabelTrans runs before any listing, since its columns fix the order in which each
 * row's cells are built.
 */
#include "passbook/frmTabLapKhusus.h"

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
#include "core/main/PickedRows.h"
#include "core/main/ScreenRegistry.h"
#include "core/report/ReportEngine.h"
#include "core/ui/BoxLength.h"
#include "core/ui/DialogLook.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "passbook/SavingsReports.h"

frmTabLapKhusus::frmTabLapKhusus(QWidget* parent)
    : ReportForm(QStringLiteral("frmTabLapKhusus"), QStringLiteral("LAPORAN TRANSAKSI KHUSUS"),
                 QStringLiteral("Form ini untuk melihat laporan transaksi khusus"), false, parent) {
  dtAwal = datePicker("dtAwal");
  dtAkhir = datePicker("dtAkhir");
  txtNorek = textBox("txtNorek");
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_tabungan_master"), {{txtNorek, "tab_rekening"}});
  txtNorek->setAlignment(Qt::AlignCenter);
  cmdCari = DialogLook::button(this, "cmdCari", QStringLiteral("..."));
  cmdCari->setFixedWidth(28);
  txtNama = textBox("txtNama", true);
  cboKelas = comboBox("cboKelas");
  txtJumlah = textBox("txtJumlah", true);
  txtJumlah->setAlignment(Qt::AlignRight);
  txtTotal = textBox("txtTotal", true);
  txtTotal->setAlignment(Qt::AlignRight);

  auto* g = new QGridLayout;
  auto* tgl = new QHBoxLayout;
  tgl->addWidget(dtAwal);
  tgl->addWidget(new QLabel(QStringLiteral("s/d"), this));
  tgl->addWidget(dtAkhir);
  tgl->addStretch(1);
  g->addWidget(new QLabel(QStringLiteral("Tanggal"), this), 0, 0);
  g->addLayout(tgl, 0, 1);
  auto* rek = new QHBoxLayout;
  rek->addWidget(txtNorek);
  rek->addWidget(cmdCari);
  rek->addWidget(txtNama, 1);
  g->addWidget(new QLabel(QStringLiteral("No. Rekening"), this), 1, 0);
  g->addLayout(rek, 1, 1);
  g->addWidget(new QLabel(QStringLiteral("Kelas"), this), 2, 0);
  g->addWidget(cboKelas, 2, 1);
  auto* fig = new QGridLayout;
  fig->addWidget(new QLabel(QStringLiteral("Jumlah Data"), this), 0, 0);
  fig->addWidget(txtJumlah, 0, 1);
  fig->addWidget(new QLabel(QStringLiteral("Total Rp"), this), 1, 0);
  fig->addWidget(txtTotal, 1, 1);
  arrange(g, fig, 15000, 8500);

  // Load
  dtAwal->setDate(Clock::today());
  dtAkhir->setDate(Clock::today());
  // IsiComboBagianKelas fills the class choices; the combo's visible text, not a code, is what
  // goes into the statement.
  IsiComboBagianKelas(cboKelas);
  TabelTrans();

  connect(cmdPreview, &QPushButton::clicked, this, &frmTabLapKhusus::Preview);
  // A pick from the account search fills both the number and the name; a cancelled search leaves
  // both boxes as they were.
  connect(cmdCari, &QPushButton::clicked, this, [this] {
    if (auto row =
            ScreenRegistry::instance().pick(QStringLiteral("frmTabCari"), this, QStringLiteral("TabLaporanKhusus"))) {
      txtNorek->setText(row->value(PickedAccount::Rekening));
      txtNama->setText(row->value(PickedAccount::Nama));
    }
  });
}

void frmTabLapKhusus::TabelTrans() {
  // Ten columns, in the same order as the cells DataTrans builds for a row; the first, untitled
  // column gets an empty string in every row.
  ListView1->setColumns({{QString(), 1, Qt::AlignLeft},
                         {QStringLiteral("Trans ID"), 0, Qt::AlignHCenter},
                         {QStringLiteral("Tanggal"), 0, Qt::AlignHCenter},
                         {QStringLiteral("Keterangan"), 7000, Qt::AlignLeft},
                         {QStringLiteral("Keluar"), 1000, Qt::AlignRight},
                         {QStringLiteral("Reg. time"), 1700, Qt::AlignLeft},
                         {QStringLiteral("User"), 1500, Qt::AlignLeft},
                         {QStringLiteral("Norek"), 1300, Qt::AlignLeft},
                         {QStringLiteral("Kelas"), 800, Qt::AlignHCenter},
                         {QStringLiteral("a/n"), 2000, Qt::AlignLeft}});
}

void frmTabLapKhusus::Preview() {
  // Only the class is required; an empty account box is passed to SavingsReports::khusus as it
  // stands.
  if (cboKelas->currentText().isEmpty()) {
    Messages::warning(QStringLiteral("Pilih kelas!"), this);
    return;
  }
  DataTrans();
}

void frmTabLapKhusus::DataTrans() {
  const SavingsReports::Statement s =
      SavingsReports::khusus(dtAwal->date(), dtAkhir->date(), txtNorek->text(), cboKelas->currentText());
  ListView1->clear();
  open(s.sql, s.params);
  // The total is taken once, right after opening, from sumShown over the debit column, and the
  // count below is rs_.Count(), so both describe the result just opened.
  const qint64 total = sumShown(QStringLiteral("trans_jumlah_keluar"));
  // The callback captures the form, not a copy of the rows: each call moves rs_ to row i and
  // formats its fields at that moment, so a row shows whatever rs_ holds when it is drawn.
  ListView1->setLazyRows(rs_.Count(), [this](int i) {
    rs_.moveTo(i);
    auto v = [this](const char* c, FieldFormat f = FieldFormat::Text) {
      return ReportEngine::formatValue(rs_.Value(QString::fromLatin1(c)), f);
    };
    return QStringList{QString(),
                       v("trans_id"),
                       v("trans_tanggal", FieldFormat::Tanggal),
                       v("trans_uraian"),
                       v("trans_jumlah_keluar", FieldFormat::Angka),
                       v("trans_reg_time", FieldFormat::TanggalJam),
                       v("trans_reg_alias"),
                       v("trans_rekening"),
                       v("Kelas"),
                       v("Nama")};
  });
  txtJumlah->setText(QString::number(rs_.Count()));
  txtTotal->setText(Fmt::angka(total));
}
