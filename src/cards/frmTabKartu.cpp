/*
 * Builds the digital card info dialog: an RFID box, read-only boxes for the account found by that
 * code, a photo and a transaction list. Cek refuses an empty code, then looks the code up through
 * CardInfoService::lookup and fills the boxes; when nothing matches, Bersih clears them all.
 * Preview Mutasi works separately: it reads CardInfoService::mutasi for the account number on
 * screen and shows each row with a balance from CardInfoService::runningBalance. A successful
 * lookup does not touch the list, so the previous account's rows stay until Preview Mutasi is
 * clicked again.
 */
#include "cards/frmTabKartu.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "cards/CardCommon.h"
#include "core/Format.h"
#include "core/db/Koneksi.h"
#include "core/ui/BoxLength.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/ListFill.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/PhotoBox.h"

frmTabKartu::frmTabKartu(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmTabKartu"));
  fixedDialog(this);

  txtRfid = new QLineEdit(this);
  // BoxLength fits the RFID box to the tab_rfid column of data_tabungan_master, read through the
  // main connection while the dialog is built.
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_tabungan_master"), {{txtRfid, "tab_rfid"}});
  txtRfid->setObjectName(QStringLiteral("txtRfid"));
  txtRfid->setAlignment(Qt::AlignCenter);
  // One bold copy of the RFID box's font is reused for the account number, name, class and balance
  // boxes.
  QFont bold = txtRfid->font();
  bold.setBold(true);
  txtRfid->setFont(bold);
  cmdCek = button(this, "cmdCek", QStringLiteral("Cek"));
  txtNoRekening = lockedBox(this, "txtNoRekening");
  txtNoRekening->setFont(bold);
  txtAlt1 = lockedBox(this, "txtAlt1");
  txtKode = lockedBox(this, "txtKode");
  txtNamaLengkap = lockedBox(this, "txtNamaLengkap");
  txtNamaLengkap->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  txtNamaLengkap->setFont(bold);
  txtKelas = lockedBox(this, "txtKelas");
  txtKelas->setFont(bold);
  txtAlamat = new QPlainTextEdit(this);
  txtAlamat->setObjectName(QStringLiteral("txtAlamat"));
  txtAlamat->setReadOnly(true);
  txtAlamat->setFixedHeight(48);
  txtProduk = lockedBox(this, "txtProduk");
  txtPemilik = lockedBox(this, "txtPemilik");
  txtRegistrasi = lockedBox(this, "txtRegistrasi");
  txtStatus = lockedBox(this, "txtStatus");
  txtSaldoEfektif = lockedBox(this, "txtSaldoEfektif");
  txtSaldoEfektif->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  txtSaldoEfektif->setFont(bold);
  // The photo box is made 120 by 150 and placed at the top right, beside the field grid.
  picFoto = new PhotoBox(this, QSize(120, 150));
  picFoto->setObjectName(QStringLiteral("picFoto"));
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  cmdPreview = button(this, "cmdPreview", QStringLiteral("Preview Mutasi"));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));

  auto* grid = new QGridLayout;
  // r counts grid rows, and r++ on a row's last widget moves to the next row. The RFID row is 0
  // and the balance row is 9.
  int r = 0;
  grid->addWidget(label(this, "lblRfid", QStringLiteral("RFID Number")), r, 0);
  grid->addWidget(txtRfid, r, 1, 1, 2);
  grid->addWidget(cmdCek, r++, 3);
  grid->addWidget(label(this, "lblNoRekening", QStringLiteral("No. Rekening")), r, 0);
  grid->addWidget(txtNoRekening, r, 1);
  grid->addWidget(txtAlt1, r++, 2);
  grid->addWidget(label(this, "lblKode", QStringLiteral("ID-Sistem")), r, 0);
  grid->addWidget(txtKode, r++, 1);
  grid->addWidget(label(this, "lblNamaLengkap", QStringLiteral("Nama Lengkap")), r, 0);
  grid->addWidget(txtNamaLengkap, r++, 1, 1, 3);
  grid->addWidget(label(this, "lblKelas", QStringLiteral("Kelas")), r, 0);
  grid->addWidget(txtKelas, r++, 1);
  grid->addWidget(label(this, "lblAlamat", QStringLiteral("Alamat")), r, 0);
  grid->addWidget(txtAlamat, r++, 1, 1, 3);
  grid->addWidget(label(this, "lblProduk", QStringLiteral("Jenis Produk")), r, 0);
  grid->addWidget(txtProduk, r++, 1);
  grid->addWidget(label(this, "lblPemilik", QStringLiteral("Jenis Pemilik")), r, 0);
  grid->addWidget(txtPemilik, r++, 1);
  grid->addWidget(label(this, "lblRegistrasi", QStringLiteral("Tanggal Registrasi")), r, 0);
  // The registration date and the status share row 8, because r is advanced only after the status
  // box.
  grid->addWidget(txtRegistrasi, r, 1);
  grid->addWidget(txtStatus, r++, 2);
  grid->addWidget(label(this, "lblSaldoEfektif", QStringLiteral("Saldo Akhir")), r, 0);
  grid->addWidget(txtSaldoEfektif, r++, 1);
  auto* top = new QHBoxLayout;
  top->addLayout(grid, 1);
  top->addWidget(picFoto, 0, Qt::AlignTop);
  auto* v = new QVBoxLayout(this);
  v->addWidget(titleLabel(this, QStringLiteral("INFO DIGITAL CARD")));
  v->addWidget(subtitleLabel(this, QStringLiteral("Form ini untuk melihat informasi identitas kartu")));
  v->addLayout(top);
  v->addWidget(ListView1, 1);
  v->addLayout(buttonRow({cmdPreview, cmdKeluar}));
  setMinimumSize(760, 600);

  connect(cmdCek, &QPushButton::clicked, this, [this] {
    // An empty code is refused before any query is made; any other text goes to the lookup as
    // typed.
    if (txtRfid->text().isEmpty()) {
      Messages::warning(QStringLiteral("Kode tidak boleh kosong!"), this);
      return;
    }
    LoadData();
  });
  // Preview uses the account number on screen, not the RFID box. It therefore follows the last
  // successful lookup, and it reads with an empty number before any lookup or after Bersih.
  connect(cmdPreview, &QPushButton::clicked, this, &frmTabKartu::DataTrans);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);

  // Load
  TabelTrans();
  // The balance box shows 0 rather than blank until a lookup fills it, and Bersih puts the 0 back.
  txtSaldoEfektif->setText(QStringLiteral("0"));
}

void frmTabKartu::TabelTrans() {
  // Nine columns, in the order DataTrans builds each row's cells. The V column gets an empty
  // string in every row.
  ListView1->setColumns({{QStringLiteral("V"), 0, Qt::AlignLeft},
                         {QStringLiteral("ID"), 0, Qt::AlignHCenter},
                         {QStringLiteral("Tanggal"), 1200, Qt::AlignHCenter},
                         {QStringLiteral("Kode"), 700, Qt::AlignHCenter},
                         {QStringLiteral("Masuk"), 1300, Qt::AlignRight},
                         {QStringLiteral("Keluar"), 1300, Qt::AlignRight},
                         {QStringLiteral("Saldo"), 1500, Qt::AlignRight},
                         {QStringLiteral("Ket"), 5000, Qt::AlignLeft},
                         {QStringLiteral("User"), 0, Qt::AlignLeft}});
}

void frmTabKartu::Bersih() {
  // Every lookup box except the RFID code is cleared, so the code just typed stays on screen to be
  // corrected.
  for (QLineEdit* e :
       {txtNoRekening, txtAlt1, txtKode, txtNamaLengkap, txtKelas, txtProduk, txtPemilik, txtRegistrasi, txtStatus})
    e->clear();
  txtAlamat->clear();
  txtSaldoEfektif->setText(QStringLiteral("0"));
  // The photo and the transaction list are cleared too, so nothing from the previous account stays
  // beside a code that matched nothing.
  picFoto->clearPicture();
  ListView1->clear();
}

void frmTabKartu::LoadData() {
  const Result<std::optional<CardAccount>> found = CardInfoService::lookup(KoneksiUtama(), txtRfid->text());
  // A failed query only reports the error and leaves the screen as it was. Only a query that finds
  // nothing clears the boxes.
  if (!found) {
    Messages::dbError(found.error(), this);
    return;
  }
  if (!*found) {
    // Another card's account must not stay on screen under this code.
    Bersih();
    Messages::warning(QStringLiteral("Data tidak ditemukan!"), this);
    return;
  }
  // Each box is overwritten from the found record. The transaction list keeps its rows until
  // Preview Mutasi is clicked.
  const CardAccount& a = **found;
  txtNoRekening->setText(a.rekening);
  txtKode->setText(a.nasabah);
  txtProduk->setText(a.produk);
  txtPemilik->setText(a.pemilik);
  txtStatus->setText(a.status);
  txtRegistrasi->setText(a.registrasi);
  // Only the effective balance goes through Fmt::angka; the other fields are shown as the record
  // holds them.
  txtSaldoEfektif->setText(Fmt::angka(a.saldoEfektif));
  txtNamaLengkap->setText(a.nama);
  txtKelas->setText(a.kelas);
  txtAlamat->setPlainText(a.alamat);
  txtAlt1->setText(a.alt1);
  picFoto->showPicture(a.foto);
}

void frmTabKartu::DataTrans() {
  BusyCursor busy(Qt::WaitCursor);
  // The account number comes from txtNoRekening, which the last lookup filled.
  const Result<std::vector<CardTrans>> read = CardInfoService::mutasi(KoneksiUtama(), txtNoRekening->text());
  // A failed read becomes an empty list, so the list is emptied before the error is shown.
  const std::vector<CardTrans> rows = read.valueOr({});
  // The loop indexes saldo with the same i as rows, so it relies on runningBalance giving exactly
  // one value per row, in row order.
  const std::vector<qint64> saldo = CardInfoService::runningBalance(rows);
  std::vector<QStringList> cells;
  cells.reserve(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const CardTrans& t = rows[i];
    cells.push_back({QString(), t.id, t.tanggal, t.kode, Fmt::angka(t.masuk), Fmt::angka(t.keluar),
                     Fmt::angka(saldo[i]), t.uraian, t.alias});
  }
  ListFill::show(ListView1, Rows::of(std::move(cells)));
  // The busy cursor ends before the error box, so the message is not shown under a wait cursor.
  busy.end();
  if (!read) Messages::dbError(read.error(), this);
}
