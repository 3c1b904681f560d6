/*
 * Drives the soundness-report dialog. The constructor builds and lays out the widgets, fills the
 * kind and office lists, pins a restricted user's office, and then links each code box to its
 * combo. Choosing or typing a kind runs kindChanged, which reshapes the date and office controls
 * for that kind. PREVIEW runs Preview's checks, reloads the hidden branch list through DataKantor
 * and hands off to one of three report methods. The single and comparison reports share runReport,
 * which fills a fresh layout from the dates and office; the consolidated report passes the hidden
 * list's offices to Tks::fillLajur instead.
 */
#include "banking_legacy/frmTksLaporan.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "banking_legacy/TksReportService.h"
#include "banking_legacy/TksService.h"
#include "banking_legacy/rptTks.h"
#include "core/Clock.h"
#include "core/Session.h"
#include "core/TextParse.h"
#include "core/db/Koneksi.h"
#include "core/report/Report.h"
#include "core/spreadsheet/TemplateSheet.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/FormHelpers.h"
#include "core/ui/Kit.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"

frmTksLaporan::frmTksLaporan(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTksLaporan"));
  DialogLook::fixedDialog(this);
  lblJudul = DialogLook::titleLabel(this, QStringLiteral("LAPORAN TKS"));
  lblSubJudul = DialogLook::subtitleLabel(this, QStringLiteral("Form ini untuk melihat laporan TKS"));
  lblTgl1 = DialogLook::label(this, "lblTgl1", QStringLiteral("Tanggal 1"));
  lblTgl2 = DialogLook::label(this, "lblTgl2", QStringLiteral("Tanggal 2"));
  dtAwal = new QDateEdit(this);
  dtAwal->setObjectName(QStringLiteral("dtAwal"));
  dtAwal->setCalendarPopup(true);
  dtAwal->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  dtAkhir = new QDateEdit(this);
  dtAkhir->setObjectName(QStringLiteral("dtAkhir"));
  dtAkhir->setCalendarPopup(true);
  dtAkhir->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  Label7 = DialogLook::label(this, "Label7", QStringLiteral("Kantor"));
  txtKdKantor = Kit::box(this, "txtKdKantor");
  cboKantor = Kit::combo(this, "cboKantor");
  Label2 = DialogLook::label(this, "Label2", QStringLiteral("Jenis Laporan"));
  txtKdJenis = Kit::box(this, "txtKdJenis");
  cboJenis = Kit::combo(this, "cboJenis");
  pb1 = new QProgressBar(this);
  pb1->setObjectName(QStringLiteral("pb1"));
  pb1->setTextVisible(false);
  cmdCetak = DialogLook::button(this, "cmdCetak", QStringLiteral("PREVIEW"));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("KELUAR"));
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->hide();

  auto* g = new QGridLayout;
  g->addWidget(lblTgl1, 0, 0);
  g->addWidget(dtAwal, 0, 1);
  g->addWidget(lblTgl2, 0, 2);
  g->addWidget(dtAkhir, 0, 3);
  g->addWidget(Label7, 1, 0);
  g->addWidget(txtKdKantor, 1, 1);
  g->addWidget(cboKantor, 1, 2, 1, 2);
  g->addWidget(Label2, 2, 0);
  g->addWidget(txtKdJenis, 2, 1);
  g->addWidget(cboJenis, 2, 2, 1, 2);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(g);
  v->addWidget(pb1);
  v->addLayout(DialogLook::buttonRow({cmdCetak, cmdKeluar}));
  DialogLook::fixSize(this, 5970, 3630);

  // Load
  cboJenis->addItems({QStringLiteral("1 : Laporan Single"), QStringLiteral("2 : Laporan Perbandingan"),
                      QStringLiteral("3 : Laporan Model Lajur [Konsolidasi]")});
  // No kind is chosen at start; the lines below set the single-date shape that kindChanged later
  // adjusts.
  cboJenis->setCurrentIndex(-1);
  dtAkhir->setDate(Clock::today());
  dtAkhir->hide();
  lblTgl2->hide();
  lblTgl1->setText(QStringLiteral("Tanggal"));
  pb1->hide();
  // The office list must exist before BlokKantor runs. All three run before the connections below,
  // so the office that BlokKantor writes does not yet select its combo entry through PilihCombo.
  KodeKantor();
  BlokKantor();
  TabelKantor();
  dtAwal->setDate(Clock::today());

  // Each combo item reads "code : name"; this takes the piece that AmbilBagian yields for ":" and
  // 1, which is what the code boxes hold.
  auto code = [](const QComboBox* c) { return AmbilBagian(c->currentText(), QStringLiteral(":"), 1); };
  // Box and combo mirror each other: picking an item writes the box, and any box edit, typed or
  // written by code, reselects the combo through PilihCombo. The kind box also reshapes the form.
  connect(cboKantor, &QComboBox::activated, this, [this, code](int) { txtKdKantor->setText(code(cboKantor)); });
  connect(txtKdKantor, &QLineEdit::textChanged, this, [this](const QString& t) { PilihCombo(t, cboKantor); });
  connect(cboJenis, &QComboBox::activated, this, [this, code](int) { txtKdJenis->setText(code(cboJenis)); });
  connect(txtKdJenis, &QLineEdit::textChanged, this, [this](const QString& t) {
    PilihCombo(t, cboJenis);
    kindChanged(t);
  });
  connect(cmdCetak, &QPushButton::clicked, this, &frmTksLaporan::Preview);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
}

bool frmTksLaporan::groupUnrestricted(const QString& group) {
  // the group codes are numbers ("01" is group 1)
  bool ok = false;
  // "01" and " 2 " parse to 1 and 2 and are unrestricted; "4", "" and "abc" are restricted.
  const int g = group.trimmed().toInt(&ok);
  return ok && g >= 1 && g <= 3;
}

void frmTksLaporan::kindChanged(const QString& kind) {
  const bool one = kind == QLatin1String("1"), two = kind == QLatin1String("2"), three = kind == QLatin1String("3");
  // Any other text, such as an empty box or a partly typed code, leaves the form as it was.
  if (!one && !two && !three) return;
  dtAkhir->setVisible(two);
  lblTgl2->setVisible(two);
  lblTgl1->setText(two ? QStringLiteral("Tanggal 1") : QStringLiteral("Tanggal"));
  // Clearing the box fires textChanged, so PilihCombo runs with an empty code before the list is
  // refilled.
  txtKdKantor->clear();
  cboKantor->clear();
  // Kind 3 covers every branch, so its office list stays empty and both office controls are
  // disabled; kinds 1 and 2 reload the list with nothing selected.
  if (!three) KodeKantor();
  txtKdKantor->setEnabled(!three);
  // For a restricted user the combo stays disabled for every kind, as BlokKantor set it.
  cboKantor->setEnabled(!three && !restricted_);
  // a restricted user stays on their own office whatever the kind
  if (restricted_ && !three) txtKdKantor->setText(session().xKantor);
}

void frmTksLaporan::KodeKantor() {
  const Result<std::vector<Tks::Office>> list = Tks::offices(KoneksiUtama());
  // On a failed read the combo keeps what it had, which after kindChanged's clear is nothing.
  if (!list) {
    Messages::dbError(list.error(), this);
    return;
  }
  for (const Tks::Office& o : *list) cboKantor->addItem(o.kode + QStringLiteral(" : ") + o.alias.toUpper());
  cboKantor->setCurrentIndex(-1);
}

void frmTksLaporan::BlokKantor() {
  // Set once per dialog from the session's group; Preview and kindChanged read restricted_
  // afterwards.
  restricted_ = !groupUnrestricted(session().xUserGroup);
  txtKdKantor->setReadOnly(restricted_);
  if (restricted_) {
    // the lock: the user can neither type nor choose; the form still writes the user's office
    cboKantor->setEnabled(false);
    txtKdKantor->setText(session().xKantor);
  }
}

void frmTksLaporan::TabelKantor() {
  // The first column has width 1 and holds empty text; ReportTksLajur reads only columns 1 and 2.
  ListView1->setColumns({{QString(), 1, Qt::AlignLeft},
                         {QStringLiteral("Kode"), 500, Qt::AlignLeft},
                         {QStringLiteral("Kantor"), 3000, Qt::AlignLeft}});
}

bool frmTksLaporan::DataKantor() {
  std::vector<QStringList> rows;
  const Result<std::vector<Tks::Office>> list = Tks::branches(KoneksiUtama());
  // On failure the list is still replaced, with no rows, so no branches from an earlier preview
  // are left behind.
  if (list)
    for (const Tks::Office& o : *list) rows.push_back({QString(), o.kode, o.alias});
  ListView1->setRows(std::move(rows));
  if (!list) Messages::dbError(list.error(), this);
  return list.ok();
}

void frmTksLaporan::Preview() {
  // The kind comes from the code box, not the combo, so a typed code counts even with nothing
  // selected.
  const QString kind = txtKdJenis->text();
  auto refuse = [this](const QString& text, QWidget* focus) {
    Messages::warning(text, this);
    focus->setFocus();
  };
  // The first failing check warns and moves the focus. Only kind 2 needs an office here; kind 1
  // runs with an empty office box.
  if (kind.isEmpty()) return refuse(QStringLiteral("Jenis laporan belum dipilih!"), cboJenis);
  if (kind == QLatin1String("3") && restricted_)
    return refuse(QStringLiteral("Laporan konsolidasi hanya untuk pengguna kantor pusat!"), cboJenis);
  if (txtKdKantor->text().isEmpty() && kind == QLatin1String("2"))
    return refuse(QStringLiteral("Kantor belum dipilih!"), txtKdKantor);
  // Kind 2 needs Tanggal 2 earlier than Tanggal 1: 31-03 and 28-02 run, while equal dates or a
  // Tanggal 2 of 01-04 are refused.
  if (kind == QLatin1String("2") && dtAwal->date() == dtAkhir->date())
    return refuse(QStringLiteral("Tanggal 1 dan tanggal 2 tidak boleh sama!"), dtAkhir);
  if (kind == QLatin1String("2") && dtAkhir->date() > dtAwal->date())
    return refuse(QStringLiteral("Tanggal 2 tidak boleh lebih besar dari Tanggal 1!"), dtAkhir);
  // The branch list is reloaded for every kind, though only ReportTksLajur reads it; a failed read
  // stops here after its message.
  if (!DataKantor()) return;
  // Any other kind code passes the checks and shows nothing.
  if (kind == QLatin1String("3")) {
    ReportTksLajur();
  } else if (kind == QLatin1String("1")) {
    ReportTks();
  } else if (kind == QLatin1String("2")) {
    ReportTks2();
  }
}

// A fresh layout filled by the run; previewed (modal) only when the bar is full, the bar hidden
// once the preview is closed. On a failure: the pointer back, the bar hidden, the server's text.
template <class Layout, class Fill>
void frmTksLaporan::runReport(Fill fill) {
  pb1->setRange(0, 100);
  pb1->setValue(0);
  pb1->show();
  Tks::ReportInput in;
  in.tanggal = dtAwal->date();
  in.tanggal2 = dtAkhir->date();
  in.kantor = txtKdKantor->text();
  // With no office item selected the item text goes empty, even when the code box holds a code.
  in.kantorItem = cboKantor->currentIndex() < 0 ? QString() : cboKantor->currentText();
  Layout report;
  BusyCursor busy;
  const ServiceOutcome o = fill(KoneksiUtama(), in, report, [this](int v) { pb1->setValue(v); });
  // The busy cursor ends before any message or preview appears.
  busy.end();
  if (!o.ok()) {
    pb1->hide();
    showOutcome(o, this);
    return;
  }
  // A fill that succeeds but never reports 100 shows neither preview nor message; a last call with
  // 99 leaves the bar short of its maximum.
  if (pb1->value() == pb1->maximum()) Report::show(report.layout(), nullptr, ReportOutput::Preview, this);
  pb1->hide();
}

void frmTksLaporan::ReportTks() {
  // The layout type picks the report: rptTks for one date, filled by Tks::fillSingle.
  runReport<rptTks>([](DbConnection& c, const Tks::ReportInput& in, rptTks& r, const Tks::Progress& p) {
    return Tks::fillSingle(c, in, r, p);
  });
}

void frmTksLaporan::ReportTks2() {
  // rptTks2 holds two dates side by side and is filled by Tks::fillComparison.
  runReport<rptTks2>([](DbConnection& c, const Tks::ReportInput& in, rptTks2& r, const Tks::Progress& p) {
    return Tks::fillComparison(c, in, r, p);
  });
}

void frmTksLaporan::ReportTksLajur() {
  std::vector<Tks::Office> list;
  // Each branch is built from the hidden list's columns 1 and 2, kode and alias, as DataKantor
  // wrote them just before this call.
  for (int r = 0; r < ListView1->rowCount(); ++r) list.push_back({ListView1->cell(r, 1), ListView1->cell(r, 2)});
  pb1->setRange(0, 100);
  pb1->setValue(0);
  pb1->show();
  BusyCursor busy;
  const ServiceOutcome o = Tks::fillLajur(KoneksiUtama(), dtAwal->date(), list, [this](int v) { pb1->setValue(v); });
  // The bar is hidden whether or not the fill succeeded, before the outcome is shown.
  pb1->hide();
  busy.end();
  // When showOutcome returns false, TampilExcel is not reached.
  if (!showOutcome(o, this)) return;
  TampilExcel(this);
}
