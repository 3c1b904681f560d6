/*
 * The customer picker dialog: a search box, a result list and three buttons. A search runs in one
 * of two ways. Typing starts a pause timer, and when it runs out the search runs off the GUI
 * thread through one ListSearch that is made once and then kept. The Cari button runs the search
 * at once on this thread and cancels any background search. Ambil copies every cell of the current
 * row, or of the first row when none is current, and passes them to take, but only in the modes
 * that CustomerSearch::pickModes lists.
 */
#include "customers/frmNasabahCari.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/db/Koneksi.h"
#include "core/ui/BoxLength.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/ListSearch.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/Twips.h"
#include "core/ui/TypingPause.h"
#include "customers/CustomerSearch.h"

frmNasabahCari::frmNasabahCari(QWidget* parent) : PickerDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmNasabahCari"));
  fixedDialog(this);
  lblJudul = titleLabel(this, QStringLiteral("FORM PENCARIAN NASABAH"));
  lblSubJudul = subtitleLabel(this, QStringLiteral("Form ini untuk mencari data nasabah"));
  const PickerFace face = pickerFace(this, lblJudul, lblSubJudul);
  lblCari = face.lblCari;
  txtCari = face.txtCari;
  // The search box takes no more characters than the full-name column holds.
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_nasabah_master"), {{txtCari, "nasabah_nama_lengkap"}});
  cmdCari = face.cmdCari;
  cmdAmbil = face.cmdAmbil;
  cmdKeluar = face.cmdKeluar;
  ListView1 = face.ListView1;
  cmdCari->setStyleSheet(QStringLiteral("QPushButton { background-color: rgb(255,255,0); }"));

  // The dialog's size is given in twips and converted to pixels.
  setFixedSize(Twips::px(12510), Twips::px(8295));

  // The headers are set before any search, so rows that arrive always have their columns. Kantor,
  // Status, Anggota and PNS are zero wide: they are hidden, but their cells still go to the opener
  // through Ambil.
  TabelNasabah();
  // Typing searches after a pause: each key restarts the timer (a key that leaves too short a
  // text cancels the pending search), so only the final text is searched.
  searchTimer_ = typingPause(this, &frmNasabahCari::searchInBackground);
  searchTimer_->setObjectName(QStringLiteral("searchTimer"));
  connect(txtCari, &QLineEdit::textChanged, this, [this](const QString& t) {
    // A newer text: the search of the older one stops now, its rows would only be replaced.
    if (background_) background_->cancel();
    // CustomerSearch decides which texts are worth a search while typing. Any other text stops the
    // pending timer, so it runs no search.
    if (CustomerSearch::searchesOnTyping(t))
      searchTimer_->start();
    else
      searchTimer_->stop();
  });
  connect(cmdCari, &QPushButton::clicked, this, &frmNasabahCari::DataNasabah);
  connect(cmdAmbil, &QPushButton::clicked, this, &frmNasabahCari::Ambil);
  connect(ListView1, &ListView::rowDoubleClicked, this, [this](int) { Ambil(); });
  // Watching the viewport catches double-clicks outside any row too. On an empty list such a
  // double-click ends in the "Tidak ada data!" warning.
  ListView1->viewport()->installEventFilter(this);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
}

bool frmNasabahCari::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick && watched == ListView1->viewport()) {
    // The press before it has already selected the row under the pointer, if any.
    Ambil();
    // Returning true consumes the double-click here.
    return true;
  }
  return PickerDialog::eventFilter(watched, event);
}

// The headers are rebuilt and a search is run at once with whatever text the box holds.
void frmNasabahCari::Form_Load() {
  TabelNasabah();
  DataNasabah();
}

void frmNasabahCari::TabelNasabah() {
  ListView1->clear();
  ListView1->setColumns({{QStringLiteral("0"), 1, Qt::AlignLeft},
                         {QStringLiteral("Nasabah-ID"), 1100, Qt::AlignCenter},
                         {QStringLiteral("Kantor"), 0, Qt::AlignCenter},
                         {QStringLiteral("Alt-1"), 1300, Qt::AlignCenter},
                         {QStringLiteral("Nama"), 2500, Qt::AlignLeft},
                         {QStringLiteral("Alamat"), 5000, Qt::AlignLeft},
                         {QStringLiteral("Status"), 0, Qt::AlignCenter},
                         {QStringLiteral("Anggota"), 0, Qt::AlignLeft},
                         {QStringLiteral("PNS"), 0, Qt::AlignLeft},
                         {QStringLiteral("Kelas"), 900, Qt::AlignCenter}});
}

// True while the pause timer is still counting down, or while the background search is still
// running.
bool frmNasabahCari::searchPending() const { return searchTimer_->isActive() || (background_ && background_->busy()); }

// The ListSearch and its finished handler are created once, on the first pause. Each later
// background search reuses them, so a failed search shows one error message.
void frmNasabahCari::searchInBackground() {
  searchTimer_->stop();
  if (!background_) {
    background_ = new ListSearch(ListView1, true);  // the arrow with the hourglass while it searches
    connect(background_, &ListSearch::finished, this, [this](bool ok, const QString& error) {
      if (!ok) Messages::dbError(error, this);
    });
  }
  // The search steps are built from the text as it stands when the pause ends, and each record
  // read is turned into list cells by CustomerSearch::cells.
  background_->start(CustomerSearch::steps(txtCari->text()),
                     [](const DbRecordSource& rs) { return CustomerSearch::cells(rs); });
}

// This search runs on the GUI thread. Stopping the timer and cancelling the background search
// first keeps an older search from overwriting these rows afterwards.
void frmNasabahCari::DataNasabah() {
  searchTimer_->stop();  // a search now answers the pending one
  if (background_) background_->cancel();
  BusyCursor busy;  // the arrow with the hourglass
  CustomerSearch search(KoneksiUtama());
  std::vector<QStringList> rows;
  const bool ok = search.search(txtCari->text(), rows);
  ListView1->setRows(std::move(rows));
  // The first row is made current, so Ambil has a row to take even if the clerk never clicks one.
  if (ListView1->rowCount() > 0) ListView1->setCurrentRow(0);
  // The cursor goes back to normal before any error message, so the message does not show under
  // the busy cursor.
  busy.end();
  // Whatever rows were collected are shown first, and only then is the failure reported.
  if (!ok) Messages::dbError(search.lastError(), this);
}

void frmNasabahCari::Ambil() {
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  // This check comes after the empty-list warning, so an empty list is reported in every mode.
  if (!CustomerSearch::pickModes().contains(view)) return;  // a mode that takes nothing
  // With no current row the first row is taken; the check above has already made sure that one
  // exists.
  const int row = ListView1->currentRow() < 0 ? 0 : ListView1->currentRow();
  QStringList cells;
  // All columns are copied, the hidden ones included, so the opener gets the office, status,
  // member and PNS cells as well.
  for (int c = 0; c < ListView1->columns().size(); ++c) cells << ListView1->cell(row, c);
  take(cells);
}
