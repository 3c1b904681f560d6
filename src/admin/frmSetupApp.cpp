#include "admin/frmSetupApp.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

#include "admin/AppParamService.h"
#include "core/db/Koneksi.h"
#include "core/ui/BoxLength.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/FormHelpers.h"
#include "core/ui/FreshRecord.h"
#include "core/ui/Kit.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"

frmSetupApp::frmSetupApp(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmSetupApp"));
  fixedDialog(this);
  lblJudul = titleLabel(this, QStringLiteral("FORM SETUP APP"));
  lblSubJudul = subtitleLabel(this, QStringLiteral("Form ini untuk setup App Sistem"));
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  txtCase = Kit::box(this, "txtCase");
  txtText = Kit::box(this, "txtText");
  cmdTambah = button(this, "cmdTambah", QStringLiteral("TAMBAH"));
  Command2 = button(this, "Command2", QStringLiteral("SIMPAN"));
  Command1 = button(this, "Command1", QStringLiteral("KELUAR"));
  // A value is held whole however long it is (the SQL text of the fee history's filters runs to
  // many thousand characters): the box takes what its column holds, not the line box's usual
  // 32,767, so a long value clicked and saved unchanged is stored unchanged.
  txtText->setMaxLength(std::numeric_limits<int>::max());
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("set_app"), {{txtCase, "app_case"}, {txtText, "app_text"}});
  auto* g = new QGridLayout;
  g->addWidget(label(this, "lblCase", QStringLiteral("App Case")), 0, 0);
  g->addWidget(txtCase, 0, 1);
  g->addWidget(label(this, "lblText", QStringLiteral("App Text")), 1, 0);
  g->addWidget(txtText, 1, 1);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addWidget(ListView1, 1);
  v->addLayout(g);
  v->addLayout(buttonRow({cmdTambah, Command2, Command1}));
  resize(QSize(640, 520));
  // A new value: the form clears and the clerk types its case.
  connect(cmdTambah, &QPushButton::clicked, this, [this] {
    Bersih();
    txtCase->setFocus(Qt::OtherFocusReason);
  });
  connect(Command2, &QPushButton::clicked, this, &frmSetupApp::Simpan);
  connect(Command1, &QPushButton::clicked, this, &QDialog::reject);
  connect(ListView1, &QAbstractItemView::clicked, this, &frmSetupApp::pickRow);
}

void frmSetupApp::Form_Load() {
  // TabelApp: a blank one-unit column, "Case" and "Text"; a click on a header sorts.
  ListView1->setColumns({{QString(), 1, Qt::AlignLeft},
                         {QStringLiteral("Case"), 2500, Qt::AlignLeft},
                         {QStringLiteral("Text"), 6000, Qt::AlignLeft}});
  DataApp();
}

void frmSetupApp::DataApp() {
  BusyCursor busy;
  const auto rows = AppParamService(KoneksiUtama()).list();
  std::vector<QStringList> cells;
  if (rows)
    for (const auto& [key, text] : *rows) cells.push_back({QString(), key, text});
  ListView1->setRows(std::move(cells));
  if (!rows) {  // the list stays empty and says why
    busy.end();
    Messages::dbError(rows.error(), this);
  }
}

void frmSetupApp::Bersih() {
  txtCase->clear();
  txtText->clear();
}

void frmSetupApp::pickRow() {
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  const int row = ListView1->currentIndex().row();
  if (row < 0) return;
  // The value as it is now, not the list's copy of it.
  const auto read = AppParamService(KoneksiUtama()).value(ListView1->cell(row, 1));
  const auto* rec = freshRecord(read, this, [this] { DataApp(); });
  if (!rec) return;
  txtCase->setText(ListView1->cell(row, 1));
  txtText->setText(*rec);
}

void frmSetupApp::Simpan() {
  QString key = txtCase->text(), text = txtText->text();
  const ServiceOutcome r = AppParamService(KoneksiUtama()).save(key, text);
  txtCase->setText(key);
  txtText->setText(text);
  if (!showOutcome(r, this)) return;
  PesanSimpan(this);
  DataApp();
  Bersih();
}
