/*
 * Shows, read-only, the additional bills of the account passed in as an AccountArg. The
 * constructor builds the layout, copies the account's name, class and number into grey boxes, sets
 * the list's columns and then loads it. DataTrans reads the bills through
 * AdditionalBills::ofAccount using the number in txtNorek, so that box must be filled before it
 * runs. Export passes the loaded list to ExportToXL, and the progress bar is visible only while
 * the export works.
 */
#include "bills/frmTabTagihan.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "bills/AdditionalBills.h"
#include "core/Format.h"
#include "core/db/Koneksi.h"
#include "core/spreadsheet/ListExport.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/Kit.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"

frmTabTagihan::frmTabTagihan(const AccountArg& account, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTabTagihan"));
  DialogLook::fixedDialog(this);
  lblJudul = DialogLook::titleLabel(this, QStringLiteral("FORM TAGIHAN TAMBAHAN"));
  lblSubJudul = DialogLook::subtitleLabel(this, QStringLiteral("Form ini untuk melihat informasi tagihan tambahan"));
  txtNama = Kit::greyBox(this, "txtNama");
  txtKelas = Kit::greyBox(this, "txtKelas");
  txtNorek = Kit::greyBox(this, "txtNorek");
  txtJumlah = Kit::greyBox(this, "txtJumlah");
  txtTotal = Kit::greyBox(this, "txtTotal");
  txtKelas->setAlignment(Qt::AlignCenter);
  txtNorek->setAlignment(Qt::AlignCenter);
  txtJumlah->setAlignment(Qt::AlignCenter);
  txtTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->header()->setSectionsClickable(false);
  pb1 = new QProgressBar(this);
  pb1->setObjectName(QStringLiteral("pb1"));
  cmdExport = DialogLook::button(this, "cmdExport", QStringLiteral("Export"));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("Keluar"));

  auto* head = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  titles->addWidget(lblJudul);
  titles->addWidget(lblSubJudul);
  titles->addWidget(pb1);
  head->addLayout(titles, 1);
  head->addWidget(cmdExport);
  head->addWidget(cmdKeluar);
  auto* row = new QHBoxLayout;
  row->addWidget(DialogLook::label(this, "Label1", QStringLiteral("Nama")));
  row->addWidget(txtNama, 2);
  row->addWidget(txtKelas);
  row->addWidget(txtNorek);
  row->addStretch(1);
  row->addWidget(DialogLook::label(this, "Label2", QStringLiteral("Jumlah")));
  row->addWidget(txtJumlah);
  row->addWidget(txtTotal);
  auto* v = new QVBoxLayout(this);
  v->addLayout(head);
  v->addLayout(row);
  v->addWidget(ListView1, 1);
  DialogLook::fixSize(this, 12015, 8895);

  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
  // Export refuses an empty list with a warning. pb1 is hidden at the end of construction and is
  // shown only for the duration of ExportToXL.
  connect(cmdExport, &QPushButton::clicked, this, [this] {
    if (ListView1->rowCount() == 0) {
      Messages::warning(QStringLiteral("Tidak ada data!"), this);
      return;
    }
    pb1->show();
    ExportToXL(ListView1, pb1, lblJudul->text());
    pb1->hide();
  });

  pb1->hide();
  // The account boxes are filled before DataTrans, which takes the account number from txtNorek
  // rather than from the argument.
  txtNama->setText(account.nama);
  txtKelas->setText(account.kelas);
  txtNorek->setText(account.rekening);
  TabelTrans();
  DataTrans();
}

void frmTabTagihan::TabelTrans() {
  ListView1->setColumns({{QString(), 0, Qt::AlignLeft},
                         {QStringLiteral("Kode"), 1400, Qt::AlignCenter},
                         {QStringLiteral("Tanggal"), 1200, Qt::AlignCenter},
                         {QStringLiteral("Keterangan"), 5000, Qt::AlignLeft},
                         {QStringLiteral("Nominal"), 1200, Qt::AlignRight},
                         {QStringLiteral("Bayar"), 1200, Qt::AlignRight},
                         {QStringLiteral("Status"), 1000, Qt::AlignCenter}});
}

void frmTabTagihan::DataTrans() {
  // The immediately called lambda limits the BusyCursor to the query alone, so it has ended before
  // the list is filled or an error box appears.
  const Result<std::vector<AccountBill>> bills = [this] {
    BusyCursor busy;
    return AdditionalBills::ofAccount(KoneksiUtama(), txtNorek->text());
  }();
  std::vector<QStringList> rows;
  Money total;
  if (bills) {
    for (const AccountBill& b : *bills) {
      // Dates arrive as text, and only their first ten characters are parsed as an ISO date, so a
      // value with a time after the date still shows as a plain date.
      rows.push_back({QString(), b.kode, Fmt::tanggal(QDate::fromString(b.tanggal.left(10), Qt::ISODate)), b.keterangan,
                      Fmt::angka(b.nominal), Fmt::angka(b.bayar), b.status});
      // Each amount is rounded to whole rupiah before it is added, so the total matches the
      // amounts as listed. After a failed read the rows stay empty, so the count and the total
      // both show 0 before the error appears.
      total += Money::fromRupiah(b.nominal.roundedRupiah());
    }
  }
  ListView1->setRows(std::move(rows));
  // the sum of the amounts, paid or not, without grouping
  txtTotal->setText(QString::number(total.roundedRupiah()));
  txtJumlah->setText(QString::number(ListView1->rowCount()));
  if (!bills) Messages::dbError(bills.error(), this);
}
