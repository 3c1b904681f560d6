/*
 * Runs the account-search picker. Typed text starts a search in the background after a typing
 * pause, while Cari runs one at once on this thread. Both paths fill ListView1 through
 * AccountSearch in the mode held by view. Background results come from one ListSearch made on
 * first use, and its running search is cancelled whenever the text changes or Cari is pressed.
 * Ambil, or a double click on the list, hands every cell of the chosen row to take.
 */
#include "accounts/frmTabCari.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "accounts/AccountSearch.h"
#include "core/db/DbRecordSource.h"
#include "core/db/Koneksi.h"
#include "core/ui/BoxLength.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/ListSearch.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/Twips.h"
#include "core/ui/TypingPause.h"

frmTabCari::frmTabCari(QWidget* parent) : PickerDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmTabCari"));
  fixedDialog(this);
  lblJudul = titleLabel(this, QStringLiteral("FORM PENCARIAN SIMPANAN"));
  lblSubJudul = subtitleLabel(this, QStringLiteral("Form ini untuk mencari data simpanan"));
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

  // Twips::px converts both sizes to pixels.
  setFixedSize(Twips::px(12510), Twips::px(8295));

  TabelTabungan();  // the list stays empty until the first search
  // typingPause gives a timer that calls searchInBackground when it fires. It must exist before
  // the textChanged handler below uses it.
  typing_ = typingPause(this, &frmTabCari::searchInBackground);
  // A newer key supersedes a pending search; a text shorter than three characters keeps the rows.
  connect(txtCari, &QLineEdit::textChanged, this, [this](const QString& t) {
    // A newer text: the search of the older one stops now, its rows would only be replaced.
    if (background_) background_->cancel();
    if (AccountSearch::searchesOnTyping(t))
      typing_->start();
    else
      typing_->stop();
  });
  connect(cmdCari, &QPushButton::clicked, this, &frmTabCari::DataTabungan);
  connect(cmdAmbil, &QPushButton::clicked, this, &frmTabCari::Ambil);
  // The filter on the viewport routes double clicks there to eventFilter.
  ListView1->viewport()->installEventFilter(this);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
}

// True while the pause timer runs or the background search is busy. background_ stays null until
// the first typed search.
bool frmTabCari::searchPending() const { return typing_->isActive() || (background_ && background_->busy()); }

void frmTabCari::searchInBackground() {
  // The timer is stopped first, so from here searchPending depends only on the background search.
  typing_->stop();
  if (!background_) {
    // One ListSearch is made on first use and reused. Its finished handler is connected once and
    // reports only failures.
    background_ = new ListSearch(ListView1, true);  // the busy pointer while it searches
    connect(background_, &ListSearch::finished, this, [this](bool ok, const QString& error) {
      if (!ok) Messages::dbError(error, this);
    });
  }
  // The steps use the text and mode as they are when the pause ends, not when the key was pressed.
  background_->start(AccountSearch::steps(txtCari->text(), view), &AccountSearch::rowCells);
}

bool frmTabCari::eventFilter(QObject* watched, QEvent* event) {
  // The viewport's double click is consumed here, so only Ambil handles it. Every other event goes
  // to PickerDialog.
  if (event->type() == QEvent::MouseButtonDblClick && watched == ListView1->viewport()) {
    Ambil();
    return true;
  }
  return PickerDialog::eventFilter(watched, event);
}

void frmTabCari::TabelTabungan() {
  ListView1->clear();
  // Zero-width columns still exist, so Ambil passes all 13 cells to the opener, shown or not.
  ListView1->setColumns({{QString(), 0, Qt::AlignLeft},
                         {QStringLiteral("No. Rekening"), 1200, Qt::AlignHCenter},
                         {QStringLiteral("Kantor"), 0, Qt::AlignHCenter},
                         {QStringLiteral("Alternatif"), 0, Qt::AlignHCenter},
                         {QStringLiteral("Nama"), 2500, Qt::AlignLeft},
                         {QStringLiteral("Alamat"), 3500, Qt::AlignLeft},
                         {QStringLiteral("Status"), 700, Qt::AlignHCenter},
                         {QStringLiteral("NasabahID"), 0, Qt::AlignLeft},
                         {QStringLiteral("Produk"), 0, Qt::AlignLeft},
                         {QStringLiteral("Tgl Buka"), 0, Qt::AlignLeft},
                         {QStringLiteral("Kelas"), 800, Qt::AlignHCenter},
                         {QStringLiteral("Saldo"), 0, Qt::AlignRight},
                         {QStringLiteral("VA"), 1800, Qt::AlignLeft}});
}

void frmTabCari::DataTabungan() {
  // A direct search supersedes a pending or running typed one, so its rows are not overwritten
  // later.
  typing_->stop();
  if (background_) background_->cancel();
  BusyCursor busy;
  AccountSearch search(KoneksiUtama());
  // The rows stay with the list; each becomes cells when the list first needs it.
  auto result = std::make_shared<DbRecordSource>();
  // On failure, the list still takes whatever Count() reports, and the error is shown only after
  // the busy pointer ends.
  const bool ok = search.open(txtCari->text(), view, *result);
  // The lambda's copy of the shared pointer keeps the source alive as long as the list holds it.
  // Row i's cells are built only when asked for.
  ListView1->setLazyRows(result->Count(), [result](int i) { return AccountSearch::cellsOf(*result, i); });
  if (ListView1->rowCount() > 0) ListView1->setCurrentRow(0);
  busy.end();
  if (!ok) Messages::dbError(search.lastError(), this);
}

void frmTabCari::Ambil() {
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  if (!AccountSearch::modes().contains(view)) return;  // no such mode: nothing taken, stays open
  // When no row is current, the first row is taken.
  const int row = ListView1->currentRow() < 0 ? 0 : ListView1->currentRow();
  QStringList cells;
  // Every column is copied in column order, zero-width ones included.
  for (int c = 0; c < ListView1->columns().size(); ++c) cells << ListView1->cell(row, c);
  take(cells);
}
