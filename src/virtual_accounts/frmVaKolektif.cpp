/*
 * Sets up virtual accounts for many savings accounts at once, using two lists. ListView1, with
 * tick boxes, holds the candidates from VaKolektifService::candidates. ListView2 holds the clerk's
 * staged rows from staged. Form_Load clears the clerk's own staging, fits the description box and
 * fills both lists. ">>" (Post) checks the expiry and description boxes and hands the ticked rows
 * to post. "Create " asks first, then create turns the staged rows into requests. Both buttons
 * report the outcome and reload. Each keeps its own PostingEntry, watched on close, so a press
 * whose answer was lost is reported as standing and is not written again.
 */
#include "virtual_accounts/frmVaKolektif.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Format.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/ui/BoxLength.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/EntryCloseGuard.h"
#include "core/ui/Kit.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"
#include "core/ui/WindowKeys.h"
#include "virtual_accounts/VaKolektifService.h"

namespace {
// ListView1's cell positions, in TabelTabungan's order: 0 is the tick column "V", then Stambuk,
// No. Rekening, Nama and Kelas. DataTabungan builds its cells in the same order.
enum Cand { cStambuk = 1, cRekening, cNama, cKelas };
// ListView2's cell positions, in TabelVA's and DataVA's order: 1 is rekening and 12 is regAlias.
// sType is the column headed "Type", which holds the staged description.
enum Staged {
  sRekening = 1,
  sStambuk,
  sNama,
  sKelas,
  sNumber,
  sType,
  sAmmount,
  sExpired,
  sStatus,
  sID,
  sRegDate,
  sRegAlias
};
}  // namespace

// Both entries are members built before the body runs, so the addresses handed to EntryCloseGuard
// stay valid for the dialog's whole life.
frmVaKolektif::frmVaKolektif(QWidget* parent)
    : QDialog(parent),
      postEntry_(VaKolektifService::kPostKind, VaKolektifService::postWhere()),
      createEntry_(QStringLiteral("va-create"), VaKolektifService::createWhere()) {
  setObjectName(QStringLiteral("frmVaKolektif"));
  DialogLook::fixedDialog(this);
  // a posting or a create whose outcome is not known yet is said before the window goes
  EntryCloseGuard::watch(this, {&postEntry_, &createEntry_});
  lblJudul = DialogLook::titleLabel(this, QStringLiteral("FORM VA KOLEKTIF"));
  lblSubJudul = DialogLook::subtitleLabel(this, QStringLiteral("Form ini untuk setup VA kolektif"));
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView2 = new ListView(this);
  ListView2->setObjectName(QStringLiteral("ListView2"));
  txtJumlah1 = DialogLook::lockedBox(this, "txtJumlah1");
  txtChecked = DialogLook::lockedBox(this, "txtChecked");
  txtJumlah2 = DialogLook::lockedBox(this, "txtJumlah2");
  txtExpired = Kit::box(this, "txtExpired");
  txtExpired->setPlaceholderText(QStringLiteral("yyyy-mm-dd hh:mm:ss"));
  txtDeskripsi = Kit::box(this, "txtDeskripsi");
  cmdSelect = DialogLook::button(this, "cmdSelect", QStringLiteral("Select All"));
  cmdReset = DialogLook::button(this, "cmdReset", QStringLiteral("Reset All"));
  cmdPost = DialogLook::button(this, "cmdPost", QStringLiteral(">>"));
  cmdCreate = DialogLook::button(this, "cmdCreate", QStringLiteral("Create "));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("Keluar "));

  auto lbl = [this](const char* n, const QString& t) { return DialogLook::label(this, n, t); };
  auto* rules = new QVBoxLayout;
  rules->addWidget(lbl("lblSyarat", QStringLiteral("Syarat-syarat pembuatan VA Kolektif:")));
  rules->addWidget(lbl("lblSyarat1", QStringLiteral("- VA kolektif terbuat dari data tabungan yg belum punya VA")));
  rules->addWidget(lbl("lblSyarat2", QStringLiteral("- Jenis VA Kolektif adalah OPEN PAYMENT")));
  auto* boxes = new QGridLayout;
  boxes->addWidget(lbl("lblExpired", QStringLiteral("Tanggal Expired")), 0, 0);
  boxes->addWidget(txtExpired, 0, 1);
  boxes->addWidget(lbl("lblDeskripsi", QStringLiteral("Kalimat Deskripsi")), 1, 0);
  boxes->addWidget(txtDeskripsi, 1, 1);
  boxes->addWidget(lbl("lblNamaNasabah", QStringLiteral("+ Nama Nasabah")), 1, 2);
  auto* left = new QVBoxLayout;
  left->addWidget(ListView1, 1);
  auto* leftFoot = new QGridLayout;
  leftFoot->addWidget(lbl("lblJumlah1", QStringLiteral("Jumlah Data")), 0, 0);
  leftFoot->addWidget(txtJumlah1, 0, 1);
  leftFoot->addWidget(lbl("lblChecked", QStringLiteral("Jumlah Checked")), 0, 2);
  leftFoot->addWidget(txtChecked, 0, 3);
  left->addLayout(leftFoot);
  left->addLayout(DialogLook::buttonRow({cmdSelect, cmdReset}));
  auto* mid = new QVBoxLayout;
  mid->addStretch(1);
  mid->addWidget(cmdPost);
  mid->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addWidget(ListView2, 1);
  auto* rightFoot = new QHBoxLayout;
  rightFoot->addWidget(lbl("lblJumlah2", QStringLiteral("Jumlah")));
  rightFoot->addWidget(txtJumlah2);
  rightFoot->addStretch(1);
  right->addLayout(rightFoot);
  auto* lists = new QHBoxLayout;
  lists->addLayout(left, 1);
  lists->addLayout(mid);
  lists->addLayout(right, 2);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(rules);
  v->addLayout(boxes);
  v->addLayout(lists, 1);
  v->addLayout(DialogLook::buttonRow({cmdCreate, cmdKeluar}));
  resize(1200, 680);
  // Tab: the boxes above the lists, the two lists, then the buttons from left to right
  WindowKeys::readingTabOrder(this, {cmdSelect, cmdReset, cmdPost, cmdCreate, cmdKeluar});
  TabelTabungan();
  TabelVA();

  // Ticking one box changes the model and the count is redone. SelectAll blocks this signal while
  // it changes every row, then counts once.
  connect(ListView1->model(), &QAbstractItemModel::dataChanged, this, [this] { countChecked(); });
  connect(cmdSelect, &QPushButton::clicked, this, [this] { SelectAll(true); });
  connect(cmdReset, &QPushButton::clicked, this, [this] { SelectAll(false); });
  connect(cmdPost, &QPushButton::clicked, this, &frmVaKolektif::Post);
  connect(cmdCreate, &QPushButton::clicked, this, &frmVaKolektif::Create);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
}

void frmVaKolektif::Form_Load() {
  VaKolektifService svc(KoneksiUtama(), session().xUserAlias);
  // A failure to clear the clerk's staging is shown, but loading goes on.
  if (const ServiceOutcome o = svc.clearOwn(); !o.ok()) showOutcome(o, this);
  // The description box's length limit is taken from the va_description column of
  // temp_va_kolektif.
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("temp_va_kolektif"), {{txtDeskripsi, "va_description"}});
  DataTabungan();
  DataVA();
  txtChecked->setText(QStringLiteral("0"));
}

void frmVaKolektif::TabelTabungan() {
  constexpr Qt::Alignment L = Qt::AlignLeft, C = Qt::AlignHCenter;
  // Tick boxes are switched on before the columns are set; column 0, "V", is the tick column.
  ListView1->setCheckboxes(true);
  ListView1->setColumns({{QStringLiteral("V"), 300, L},
                         {QStringLiteral("Stambuk"), 1200, C},
                         {QStringLiteral("No. Rekening"), 0, L},
                         {QStringLiteral("Nama"), 2500, L},
                         {QStringLiteral("Kelas"), 700, C}});
}

void frmVaKolektif::TabelVA() {
  constexpr Qt::Alignment L = Qt::AlignLeft, C = Qt::AlignHCenter, R = Qt::AlignRight;
  // The "Ammount" column has width 0, so amounts are kept in the rows but not shown.
  ListView2->setColumns({{QString(), 0, L},
                         {QStringLiteral("No. Rekening"), 1300, C},
                         {QStringLiteral("Stambuk"), 1100, C},
                         {QStringLiteral("Nama"), 2200, L},
                         {QStringLiteral("Kelas"), 700, C},
                         {QStringLiteral("VA Number"), 1800, C},
                         {QStringLiteral("Type"), 2500, L},
                         {QStringLiteral("Ammount"), 0, R},
                         {QStringLiteral("Expired"), 1800, C},
                         {QStringLiteral("Status"), 800, C},
                         {QStringLiteral("ID"), 0, L},
                         {QStringLiteral("RegDate"), 1800, L},
                         {QStringLiteral("RegAlias"), 1100, L}});
}

// On a failed query the list is left empty and both the count and the ticked count show 0. The
// error comes after the wait cursor ends.
void frmVaKolektif::DataTabungan() {
  BusyCursor busy(Qt::WaitCursor);
  VaKolektifService svc(KoneksiUtama(), session().xUserAlias);
  const auto rows = svc.candidates();
  std::vector<QStringList> cells;
  if (rows) {
    cells.reserve(rows->size());
    // The leading empty cell fills the tick column.
    for (const VaCandidate& c : *rows) cells.push_back({QString(), c.stambuk, c.rekening, c.nama, c.kelas});
  }
  ListView1->setRows(std::move(cells));
  txtJumlah1->setText(QString::number(ListView1->rowCount()));
  countChecked();
  busy.end();
  if (!rows) Messages::dbError(rows.error(), this);
}

void frmVaKolektif::DataVA() {
  VaKolektifService svc(KoneksiUtama(), session().xUserAlias);
  const auto rows = svc.staged();
  std::vector<QStringList> cells;
  if (rows) {
    for (const VaStagedRow& s : *rows) {
      bool ok = false;
      // An amount that parses as a decimal is shown through Fmt::angka; text that does not parse
      // is shown just as the service gave it.
      const Money m = Money::fromDecimalText(s.ammount, &ok);
      cells.push_back({QString(), s.rekening, s.stambuk, s.nama, s.kelas, s.number, s.deskripsi,
                       ok ? Fmt::angka(m) : s.ammount, s.expired, s.status, s.id, s.regDate, s.regAlias});
    }
  }
  ListView2->setRows(std::move(cells));
  txtJumlah2->setText(QString::number(ListView2->rowCount()));
  if (!rows) Messages::dbError(rows.error(), this);
}

// Counts ticks over every row, not only the visible ones.
void frmVaKolektif::countChecked() {
  int n = 0;
  for (int r = 0; r < ListView1->rowCount(); ++r) n += ListView1->isChecked(r) ? 1 : 0;
  txtChecked->setText(QString::number(n));
}

void frmVaKolektif::SelectAll(bool on) {
  // Blocking the model's signals stops one recount per row. Because the view is then not told of
  // the changes, the viewport is repainted by hand afterwards.
  const QSignalBlocker block(ListView1->model());
  for (int r = 0; r < ListView1->rowCount(); ++r) ListView1->setChecked(r, on);
  ListView1->viewport()->update();
  countChecked();
}

// The boxes are checked before any row is read, so a bad expiry or description stops the whole
// posting.
void frmVaKolektif::Post() {
  const ServiceOutcome boxes = VaKolektifService::checkBoxes(txtExpired->text(), txtDeskripsi->text());
  if (!showOutcome(boxes, this)) return;
  std::vector<VaCandidate> ticked;
  for (int r = 0; r < ListView1->rowCount(); ++r) {
    if (!ListView1->isChecked(r)) continue;
    VaCandidate c{ListView1->cell(r, cRekening), ListView1->cell(r, cNama), ListView1->cell(r, cStambuk),
                  ListView1->cell(r, cKelas)};
    QString nama = c.nama;
    // Backquotes are removed only for the length warning; the candidate that is posted keeps its
    // name unchanged.
    nama.remove(QLatin1Char('`'));
    // a number too long for its column is not staged: the one report after the posting names it
    const QString number = VaKolektifService::numberFor(session().xVaPrefix, c.stambuk);
    const QString w = VaKolektifService::lengthWarning(number, nama);
    // A name warning about a number that fits is shown right away, once per row. For a number that
    // is too long, no box appears here.
    if (!w.isEmpty() && number.size() <= VaKolektifService::kNumberMax) Messages::warning(w, this);
    ticked.push_back(c);
  }
  VaKolektifService svc(KoneksiUtama(), session().xUserAlias);
  VaPostReport report;
  {
    BusyCursor busy(Qt::WaitCursor);
    const ServiceOutcome o =
        svc.post(ticked, session().xVaPrefix, txtExpired->text(), txtDeskripsi->text(), &report, &postEntry_);
    busy.end();
    if (!showOutcome(o, this)) return;
    if (o.earlier) {  // an earlier press whose answer was lost stands: nothing written again
      Messages::information(standsEarlierText(o.message), this);
      DataVA();
      return;
    }
  }
  // A report in which every row was staged is shown plainly; a report with any row left out is
  // shown as a warning.
  if (report.notStaged.empty())
    Messages::plain(VaKolektifService::reportText(report), this);
  else
    Messages::warning(VaKolektifService::reportText(report), this);
  DataVA();
}

void frmVaKolektif::Create() {
  // the boxes the requests are written with: refused before the question, as ">>" refuses them
  if (!showOutcome(VaKolektifService::checkBoxes(txtExpired->text(), txtDeskripsi->text()), this)) return;
  if (!Messages::question(QStringLiteral("Apakah yakin akan memproses data VA ini?"), MsgButtons::YesNo, this,
                          windowTitle()))
    return;
  VaKolektifService svc(KoneksiUtama(), session().xUserAlias);
  VaCreateReport report;
  {
    BusyCursor busy(Qt::WaitCursor);
    // Only the two boxes are passed; create reads the staged rows through the service itself.
    const ServiceOutcome o = svc.create(txtExpired->text(), txtDeskripsi->text(), &report, &createEntry_);
    busy.end();
    if (!showOutcome(o, this)) return;
    if (o.earlier) {  // an earlier press whose answer was lost stands: nothing written again
      Messages::information(standsEarlierText(o.message), this);
      DataTabungan();
      DataVA();
      return;
    }
  }
  if (report.notCreated.empty())
    Messages::plain(VaKolektifService::reportText(report), this);
  else
    Messages::warning(VaKolektifService::reportText(report), this);
  // Both lists reload, since accounts that now have a number no longer belong among the
  // candidates.
  DataTabungan();
  DataVA();
}
