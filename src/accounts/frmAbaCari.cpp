/*
 * Builds the inter-bank account picker: title, search box, buttons and list come from pickerFace.
 * TabelAba sets the list's columns once, and DataAba fills it from SetupService::abaAccounts on
 * the main connection. The search text never filters: typing that AccountSearch::searchesOnTyping
 * accepts restarts a typing-pause timer, and the search button reloads at once. Taking, by button
 * or by double click, passes every cell of the current row to take(), but only in view "TabTrans".
 */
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
#include "accounts/SetupService.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/ui/BoxLength.h"
#include "core/ui/DialogLook.h"
#include "core/ui/ListFill.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/Twips.h"
#include "core/ui/TypingPause.h"

frmAbaCari::frmAbaCari(QWidget* parent) : PickerDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmAbaCari"));
  fixedDialog(this);
  lblJudul = titleLabel(this, QStringLiteral("FORM PENCARIAN ABA"));
  lblSubJudul = subtitleLabel(this, QStringLiteral("Form ini untuk mencari data ABA"));
  const PickerFace face = pickerFace(this, lblJudul, lblSubJudul);
  lblCari = face.lblCari;
  txtCari = face.txtCari;
  // The search box length is limited to the width of nasabah_nama_lengkap in data_nasabah_master.
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_nasabah_master"), {{txtCari, "nasabah_nama_lengkap"}});
  cmdCari = face.cmdCari;
  cmdAmbil = face.cmdAmbil;
  cmdKeluar = face.cmdKeluar;
  ListView1 = face.ListView1;
  // This list does not sort.
  disconnect(ListView1->header(), &QHeaderView::sectionClicked, ListView1, &ListView::sortBy);
  setFixedSize(Twips::px(13500), Twips::px(7000));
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

bool frmAbaCari::eventFilter(QObject* watched, QEvent* event) {
  // A double click on the list's viewport takes the row and is consumed; every other event goes to
  // PickerDialog.
  if (event->type() == QEvent::MouseButtonDblClick && watched == ListView1->viewport()) {
    Ambil();
    return true;
  }
  return PickerDialog::eventFilter(watched, event);
}

void frmAbaCari::TabelAba() {
  ListView1->clear();
  // The one-unit first column holds the blank cell that listOf prepends to each row.
  ListView1->setColumns({{QString(), 1, Qt::AlignLeft},
                         {QStringLiteral("Kode"), 1300, Qt::AlignHCenter},
                         {QStringLiteral("Kantor"), 800, Qt::AlignHCenter},
                         {QStringLiteral("Bank"), 800, Qt::AlignHCenter},
                         {QStringLiteral("Nama Bank"), 4000, Qt::AlignLeft},
                         {QStringLiteral("Rekening"), 2000, Qt::AlignLeft},
                         {QStringLiteral("Atas Nama"), 3000, Qt::AlignLeft},
                         {QStringLiteral("Status"), 1000, Qt::AlignHCenter}});
}

void frmAbaCari::Form_Load() { DataAba(); }

void frmAbaCari::DataAba() {
  SetupService svc(KoneksiUtama(), session());
  ListFill::show(ListView1, svc.abaAccounts().valueOr({}));  // a failed read leaves the list empty, without a message
}

void frmAbaCari::Ambil() {
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  if (view != QLatin1String("TabTrans")) return;  // no such mode: nothing taken, stays open
  // With no current row, the first row is taken.
  const int row = ListView1->currentRow() < 0 ? 0 : ListView1->currentRow();
  QStringList cells;
  // All cells are copied, including the blank first one, so positions match the list's columns.
  for (int c = 0; c < ListView1->columns().size(); ++c) cells << ListView1->cell(row, c);
  take(cells);
}
