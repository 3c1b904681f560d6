#include "accounts/frmAbaCari.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "accounts/AccountSearch.h"
#include "core/ui/BoxLength.h"
#include "core/ui/TypingPause.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/Koneksi.h"
#include "core/ui/DialogLook.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"

frmAbaCari::frmAbaCari(QWidget* parent) : PickerDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmAbaCari"));
  fixedDialog(this);
  lblJudul = titleLabel(this, QStringLiteral("FORM PENCARIAN ABA"));
  lblSubJudul = subtitleLabel(this, QStringLiteral("Form ini untuk mencari data ABA"));
  const PickerFace face = pickerFace(this, lblJudul, lblSubJudul);
  lblCari = face.lblCari;
  txtCari = face.txtCari;
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_nasabah_master"), {{txtCari, "nasabah_nama_lengkap"}});
  cmdCari = face.cmdCari;
  cmdAmbil = face.cmdAmbil;
  cmdKeluar = face.cmdKeluar;
  ListView1 = face.ListView1;
  // This list does not sort.
  disconnect(ListView1->header(), &QHeaderView::sectionClicked, ListView1, &ListView::sortBy);
  setFixedSize(13500 / 15, 7000 / 15);
  TabelAba();
  // The list always shows every account: the text only triggers a reload.
  // Typing reloads after the typing pause; a newer key supersedes a pending reload.
  QTimer* typing = typingPause(this, &frmAbaCari::DataAba);
  connect(txtCari, &QLineEdit::textChanged, this, [typing](const QString& t) {
    if (AccountSearch::searchesOnTyping(t)) typing->start();
  });
  connect(cmdCari, &QPushButton::clicked, this, &frmAbaCari::DataAba);
  connect(cmdAmbil, &QPushButton::clicked, this, &frmAbaCari::Ambil);
  ListView1->viewport()->installEventFilter(this);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
}

void frmAbaCari::showEvent(QShowEvent* e) {
  if (!loaded_) {
    loaded_ = true;
    DataAba();
  }
  PickerDialog::showEvent(e);
}

bool frmAbaCari::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick && watched == ListView1->viewport()) {
    Ambil();
    return true;
  }
  return PickerDialog::eventFilter(watched, event);
}

void frmAbaCari::TabelAba() {
  ListView1->clear();
  ListView1->setColumns({{QString(), 1, Qt::AlignLeft},
                         {QStringLiteral("Kode"), 1300, Qt::AlignHCenter},
                         {QStringLiteral("Kantor"), 800, Qt::AlignHCenter},
                         {QStringLiteral("Bank"), 800, Qt::AlignHCenter},
                         {QStringLiteral("Nama Bank"), 4000, Qt::AlignLeft},
                         {QStringLiteral("Rekening"), 2000, Qt::AlignLeft},
                         {QStringLiteral("Atas Nama"), 3000, Qt::AlignLeft},
                         {QStringLiteral("Status"), 1000, Qt::AlignHCenter}});
}

bool frmAbaCari::rows(DbConnection& conn, std::vector<QStringList>& out, QString* error) {
  out.clear();
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT a.aba_kode, a.aba_kantor, a.aba_bank, a.aba_rekening, a.aba_atasnama, "
                              "IF(a.aba_status=1, 'AKTIF', 'DELETE') as Status, b.bank_text as NamaBank "
                              "FROM data_aba_master a LEFT JOIN kode_bank b ON b.bank_kode = a.aba_bank "),
               conn)) {
    if (error) *error = rs.lastError();
    return false;
  }
  for (; !rs.AtEnd(); rs.MoveNext())
    out.push_back({QString(), rs.text(QStringLiteral("aba_kode")), rs.text(QStringLiteral("aba_kantor")),
                   rs.text(QStringLiteral("aba_bank")), rs.text(QStringLiteral("NamaBank")),
                   rs.text(QStringLiteral("aba_rekening")), rs.text(QStringLiteral("aba_atasnama")),
                   rs.text(QStringLiteral("Status"))});
  return true;
}

void frmAbaCari::DataAba() {
  std::vector<QStringList> r;
  rows(KoneksiUtama(), r);  // a failed read leaves the list empty, without a message
  ListView1->setRows(std::move(r));
  if (ListView1->rowCount() > 0) ListView1->setCurrentRow(0);
}

void frmAbaCari::Ambil() {
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  if (view != QLatin1String("TabTrans")) return;  // no such mode: nothing taken, stays open
  const int row = ListView1->currentRow() < 0 ? 0 : ListView1->currentRow();
  QStringList cells;
  for (int c = 0; c < ListView1->columns().size(); ++c) cells << ListView1->cell(row, c);
  take(cells);
}
