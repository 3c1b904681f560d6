#pragma once
// The code-list fillers: each fills one picker (combo box) with the items of one code list,
// "<code> : <name>" items or plain values, some after an empty first item that stands for nothing
// chosen. A filler replaces the picker's items (a second call never adds to them), leaves no item
// selected (the screen then writes the code box of the pair, or calls PickerPair::sync()) and
// raises no change or click of the picker while it works.
//
// The table fillers read with a record source of their own on the main connection, so they may
// run while the caller is reading another one. They return false when the statement failed: the
// failure is logged, and the picker is left empty (with only its empty first item where it has
// one).

#include <QString>

class QComboBox;

// Code tables
bool IsiComboKantor(QComboBox* cbo);
bool IsiComboProduk(QComboBox* cbo);
bool IsiComboPemilik(QComboBox* cbo);
bool IsiComboKolektor(QComboBox* cbo, const QString& kantor);
bool IsiComboKelas(QComboBox* cbo);
bool IsiComboBagianKelas(QComboBox* cbo);
bool IsiComboPeriode(QComboBox* cbo);
bool IsiComboTransaksi(QComboBox* cbo);
bool IsiComboTransaksiKolektif(QComboBox* cbo);
bool IsiComboProdukMandiri(QComboBox* cbo);
bool IsiComboUser(QComboBox* cbo);
bool IsiComboLaporan(QComboBox* cbo);
bool IsiComboPeriodeSpp(QComboBox* cbo);
bool IsiComboBank(QComboBox* cbo);
bool IsiComboBankVA(QComboBox* cbo);
bool IsiComboJenisMonitor(QComboBox* cbo);
bool IsiComboGroup(QComboBox* cbo);
bool IsiComboNasabah(QComboBox* cbo);
bool IsiComboDatabase(QComboBox* cbo);

// Components of the shared code table kode_komponen
bool IsiComboJenisNasabah(QComboBox* cbo);    // "01"
bool IsiComboSex(QComboBox* cbo);             // "02"
bool IsiComboMarital(QComboBox* cbo);         // "05"
bool IsiComboPendidikan(QComboBox* cbo);      // "07"
bool IsiComboPekerjaan(QComboBox* cbo);       // "08"
bool IsiComboKota(QComboBox* cbo);            // "09"
bool IsiComboHitungBunga(QComboBox* cbo);     // "19"
bool IsiComboStatusRekening(QComboBox* cbo);  // "99"

// Fixed lists
void IsiComboJenisBayar(QComboBox* cbo);
void IsiComboBulan(QComboBox* cbo);
void IsiComboJenisPerkiraan(QComboBox* cbo);
void IsiComboDK(QComboBox* cbo);
void IsiComboJurnal(QComboBox* cbo);
void IsiComboStatus(QComboBox* cbo);
