#include "accounts/frmAfiliasiKolektor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/FormProcs.h"
#include "core/Format.h"
#include "core/KodeKode.h"
#include "core/Session.h"
#include "core/db/DbRecordSource.h"
#include "core/db/Koneksi.h"
#include "core/ui/AmountBox.h"
#include "core/ui/BoxLength.h"
#include "core/ui/DialogLook.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"
#include "core/ui/PickerPair.h"

namespace {
QLineEdit* box(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  return e;
}
QString shown(const QVariant& v) {
  if (v.isNull()) return {};
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  return v.toString();
}
}  // namespace

// ---- collectors ------------------------------------------------------------------------------

frmAfiliasiKolektor::frmAfiliasiKolektor(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmAfiliasiKolektor"));
  fixedDialog(this);
  lblJudul = titleLabel(this, QStringLiteral("SETUP KOLEKTOR"));
  lblSubJudul = subtitleLabel(this, QStringLiteral("Form ini untuk setup kolektor"));
  txtKode = lockedBox(this, "txtKode");
  txtKdKantor = box(this, "txtKdKantor");
  txtKdKantor->setFixedWidth(55);
  cboKantor = new QComboBox(this);
  cboKantor->setObjectName(QStringLiteral("cboKantor"));
  PickerPair::bind(cboKantor, txtKdKantor);
  txtNama = box(this, "txtNama");
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("ref_kolektor"), {{txtNama, "kolektor_nama"}});
  txtJumlah = lockedBox(this, "txtJumlah");
  cmdTambah = button(this, "cmdTambah", QStringLiteral("Tambah"));
  cmdHapus = button(this, "cmdHapus", QStringLiteral("Hapus"));
  cmdSimpan = button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  auto* g = new QGridLayout;
  g->addWidget(label(this, "lblKode", QStringLiteral("Kode Kolektor")), 0, 0);
  g->addWidget(txtKode, 0, 1);
  g->addWidget(label(this, "lblKantor", QStringLiteral("Kode Kantor")), 1, 0);
  auto* k = new QHBoxLayout;
  k->addWidget(txtKdKantor);
  k->addWidget(cboKantor, 1);
  g->addLayout(k, 1, 1);
  g->addWidget(label(this, "lblNama", QStringLiteral("Nama Kolektor")), 2, 0);
  g->addWidget(txtNama, 2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(label(this, "lblJumlah", QStringLiteral("Jumlah")));
  buttons->addWidget(txtJumlah);
  buttons->addStretch();
  for (QPushButton* b : {cmdTambah, cmdHapus, cmdSimpan, cmdKeluar}) buttons->addWidget(b);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(g);
  v->addWidget(ListView1, 1);
  v->addLayout(buttons);
  setFixedSize(600, 480);

  IsiComboKantor(cboKantor);
  TabelKolektor();
  DataKolektor();
  connect(cmdTambah, &QPushButton::clicked, this, &frmAfiliasiKolektor::Bersih);
  connect(cmdSimpan, &QPushButton::clicked, this, &frmAfiliasiKolektor::Simpan);
  connect(cmdHapus, &QPushButton::clicked, this, &frmAfiliasiKolektor::Hapus);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
  connect(ListView1, &ListView::rowDoubleClicked, this, [this](int) { Pilih(); });
}

void frmAfiliasiKolektor::TabelKolektor() {
  ListView1->clear();
  ListView1->setColumns({{QString(), 1, Qt::AlignLeft},
                         {QStringLiteral("Kode"), 1000, Qt::AlignHCenter},
                         {QStringLiteral("Kantor"), 800, Qt::AlignHCenter},
                         {QStringLiteral("Nama"), 3500, Qt::AlignLeft}});
}

void frmAfiliasiKolektor::DataKolektor() {
  QApplication::setOverrideCursor(Qt::BusyCursor);
  std::vector<QStringList> rows;
  DbRecordSource rs;
  // A failed read leaves the list empty.
  if (rs.Open(QStringLiteral("SELECT * FROM ref_kolektor ORDER BY kolektor_kantor, kolektor_kode ASC "),
              KoneksiUtama()))
    for (; !rs.AtEnd(); rs.MoveNext())
      rows.push_back({QString(), rs.text(QStringLiteral("kolektor_kode")), rs.text(QStringLiteral("kolektor_kantor")),
                      rs.text(QStringLiteral("kolektor_nama"))});
  ListView1->setRows(std::move(rows));
  if (ListView1->rowCount() > 0) ListView1->setCurrentRow(0);
  QApplication::restoreOverrideCursor();
  txtJumlah->setText(QString::number(ListView1->rowCount()));
  ListView1->setBands(Qt::white, QColor(192, 192, 255));
}

void frmAfiliasiKolektor::Bersih() {
  txtKode->clear();
  txtNama->clear();
  txtKdKantor->clear();
}

void frmAfiliasiKolektor::Pilih() {
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  const int r = ListView1->currentRow() < 0 ? 0 : ListView1->currentRow();
  txtKode->setText(ListView1->cell(r, 1));
  txtKdKantor->setText(ListView1->cell(r, 2));
  txtNama->setText(ListView1->cell(r, 3));
}

void frmAfiliasiKolektor::Simpan() {
  SetupService svc(KoneksiUtama(), session());
  QString kode;
  PickerPair* office = PickerPair::of(cboKantor);
  const QString kantor = office ? office->chosenCode() : QString();
  if (!showOutcome(svc.saveCollector({txtKode->text(), kantor, txtNama->text()}, &kode), this)) return;
  PesanSimpan(this);
  DataKolektor();
  Bersih();
}

void frmAfiliasiKolektor::Hapus() {
  if (txtKode->text().isEmpty()) {
    Messages::warning(QStringLiteral("Pilih data!"), this);
    ListView1->setFocus();
    return;
  }
  // No changes nothing; a delete is told as a delete.
  if (!Messages::question(QStringLiteral("Apakah yakin akan menghapus data ini?"), MsgButtons::YesNo, this)) return;
  SetupService svc(KoneksiUtama(), session());
  if (!showOutcome(svc.deleteCollector(txtKode->text()), this)) {
    DataKolektor();
    return;
  }
  PesanHapus(this);
  DataKolektor();
  Bersih();
}

// ---- self-service products -------------------------------------------------------------------

frmTabMandiri::frmTabMandiri(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmTabMandiri"));
  fixedDialog(this);
  lblJudul = titleLabel(this, QStringLiteral("PRODUK TRANSAKSI MANDIRI"));
  lblSubJudul = subtitleLabel(this, QStringLiteral("Form ini untuk setup produk transaksi mandiri"));
  txtKode = lockedBox(this, "txtKode");
  txtNama = box(this, "txtNama");
  txtRekening = box(this, "txtRekening");
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_mandiri_produk"),
                          {{txtNama, "mandiri_nama"}, {txtRekening, "mandiri_rekening"}});
  txtAtasNama = lockedBox(this, "txtAtasNama");
  txtNominal = box(this, "txtNominal");
  txtNominal->setAlignment(Qt::AlignRight);
  txtNominal->setText(QStringLiteral("0"));
  AmountBox::attach(txtNominal);
  chkOtomatis = new QCheckBox(QStringLiteral("Otomatis Tampil"), this);
  chkOtomatis->setObjectName(QStringLiteral("chkOtomatis"));
  txtKdStatus = box(this, "txtKdStatus");
  txtKdStatus->setFixedWidth(55);
  cboStatus = new QComboBox(this);
  cboStatus->setObjectName(QStringLiteral("cboStatus"));
  cmdTambah = button(this, "cmdTambah", QStringLiteral("Tambah"));
  cmdSimpan = button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  auto* g = new QGridLayout;
  int r = 0;
  auto row = [&](const char* name, const QString& caption, QWidget* a, QWidget* b = nullptr) {
    g->addWidget(label(this, name, caption), r, 0);
    auto* h = new QHBoxLayout;
    h->addWidget(a);
    if (b) h->addWidget(b, 1);
    g->addLayout(h, r++, 1);
  };
  row("lblKode", QStringLiteral("Kode Produk"), txtKode);
  row("lblNama", QStringLiteral("Nama"), txtNama);
  row("lblRekening", QStringLiteral("No. Rekening"), txtRekening, txtAtasNama);
  row("lblNominal", QStringLiteral("Nominal Rp"), txtNominal, chkOtomatis);
  row("lblStatus", QStringLiteral("Status Produk"), txtKdStatus, cboStatus);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {cmdTambah, cmdSimpan, cmdKeluar}) buttons->addWidget(b);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(g);
  v->addWidget(ListView1, 1);
  v->addLayout(buttons);
  setFixedSize(900, 520);

  cboStatus->addItems({QStringLiteral("0 : Tidak"), QStringLiteral("1 : Aktif")});
  cboStatus->setCurrentIndex(-1);
  PickerPair::bind(cboStatus, txtKdStatus);
  TabelProduk();
  DataProduk();
  // The holder's name follows every keystroke of the account number.
  connect(txtRekening, &QLineEdit::textChanged, this, [this](const QString& t) {
    txtAtasNama->clear();
    txtAtasNama->setText(SetupService(KoneksiUtama(), session()).holderName(t));
  });
  connect(cmdTambah, &QPushButton::clicked, this, &frmTabMandiri::Bersih);
  connect(cmdSimpan, &QPushButton::clicked, this, &frmTabMandiri::Simpan);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
  connect(ListView1, &ListView::rowDoubleClicked, this, [this](int) { Pilih(); });
}

void frmTabMandiri::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) return;  // only "Keluar" closes this form
  QDialog::keyPressEvent(e);
}

void frmTabMandiri::TabelProduk() {
  ListView1->clear();
  ListView1->setColumns({{QString(), 0, Qt::AlignLeft},
                         {QStringLiteral("Kode"), 700, Qt::AlignHCenter},
                         {QStringLiteral("Nama"), 2500, Qt::AlignLeft},
                         {QStringLiteral("Nominal"), 1200, Qt::AlignRight},
                         {QStringLiteral("Otomatis"), 800, Qt::AlignHCenter},
                         {QStringLiteral("Rekening"), 1400, Qt::AlignHCenter},
                         {QStringLiteral("Status"), 800, Qt::AlignHCenter},
                         {QStringLiteral("Reg.Date"), 1800, Qt::AlignLeft},
                         {QStringLiteral("Reg.Alias"), 1000, Qt::AlignLeft},
                         {QStringLiteral("Upd.Date"), 1800, Qt::AlignLeft},
                         {QStringLiteral("Upd.Alias"), 1000, Qt::AlignLeft}});
}

void frmTabMandiri::DataProduk() {
  QApplication::setOverrideCursor(Qt::BusyCursor);
  std::vector<QStringList> rows;
  DbRecordSource rs;
  if (rs.Open(QStringLiteral("SELECT * FROM data_mandiri_produk "), KoneksiUtama()))
    for (; !rs.AtEnd(); rs.MoveNext())
      rows.push_back({QString(), rs.text(QStringLiteral("mandiri_kode")), rs.text(QStringLiteral("mandiri_nama")),
                      Fmt::angka(rs.money(QStringLiteral("mandiri_nominal"))),
                      rs.text(QStringLiteral("mandiri_otomatis")), rs.text(QStringLiteral("mandiri_rekening")),
                      rs.text(QStringLiteral("mandiri_status")), shown(rs.Value(QStringLiteral("mandiri_reg_date"))),
                      rs.text(QStringLiteral("mandiri_reg_alias")), shown(rs.Value(QStringLiteral("mandiri_upd_date"))),
                      rs.text(QStringLiteral("mandiri_upd_alias"))});
  ListView1->setRows(std::move(rows));
  if (ListView1->rowCount() > 0) ListView1->setCurrentRow(0);
  QApplication::restoreOverrideCursor();
}

void frmTabMandiri::Bersih() {
  txtKode->clear();
  txtNama->clear();
  txtKdStatus->clear();
  txtRekening->clear();
  txtAtasNama->clear();
  txtNominal->setText(QStringLiteral("0"));
  chkOtomatis->setChecked(false);
}

void frmTabMandiri::Pilih() {
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  const int r = ListView1->currentRow() < 0 ? 0 : ListView1->currentRow();
  txtKode->setText(ListView1->cell(r, 1));
  txtNama->setText(ListView1->cell(r, 2));
  txtNominal->setText(ListView1->cell(r, 3));
  chkOtomatis->setChecked(ListView1->cell(r, 4).toInt() != 0);
  txtRekening->setText(ListView1->cell(r, 5));
  txtKdStatus->setText(ListView1->cell(r, 6));
}

void frmTabMandiri::Simpan() {
  SetupService svc(KoneksiUtama(), session());
  PickerPair* status = PickerPair::of(cboStatus);
  const SelfServiceInput in{txtKode->text(),          txtNama->text(), txtRekening->text(), txtNominal->text(),
                            chkOtomatis->isChecked(), status ? status->chosenCode() : QString()};
  if (!showOutcome(svc.saveSelfService(in), this)) return;
  PesanSimpan(this);
  DataProduk();
  Bersih();
}
