/*
 * Registers each card screen as a modal factory in the ScreenRegistry singleton, under its form
 * name. Every factory first asks ScreenForms::suits whether the opener's ScreenArgs fit the form
 * and gives no dialog when they do not. It then builds the dialog with the caller's parent widget
 * and, for forms that take one, the value carried in the args. The three print entries share the
 * one CardPrint class and differ only in the layout captured in their factory.
 */
#include "cards/Register.h"

#include <any>
#include <type_traits>

#include "cards/StudentCard.h"
#include "cards/frmFinger.h"
#include "cards/frmFingerEnrollment.h"
#include "cards/frmFingerVerification.h"
#include "cards/frmTabHistoryKartu.h"
#include "cards/frmTabKartu.h"
#include "cards/frmTabMadamat.h"
#include "cards/frmTabMonitor.h"
#include "cards/frmTabMonitorJenis.h"
#include "cards/frmTabTopupLimit.h"
#include "core/main/ScreenForms.h"
#include "core/main/ScreenRegistry.h"

namespace {

// A card screen built with its parent and, where it takes one, the value its opener hands it.
template <typename Form, typename Arg = void>
void add(ScreenRegistry& r, const char* name) {
  // The name is turned into a QString once and captured by value, so each factory keeps its own
  // copy to pass to suits.
  const QString form = QLatin1String(name);
  r.addModal(form, ScreenRegistry::Factory([form](QWidget* p, const ScreenArgs& a) -> QDialog* {
               if (!ScreenForms::suits<Arg>(form, a)) return nullptr;
               // if constexpr picks the branch at compile time, so a Form registered without an
               // Arg is only ever built from its parent and never needs a value constructor.
               if constexpr (std::is_void_v<Arg>) {
                 return new Form(p);
               } else {
                 // The pointer form of std::any_cast gives null instead of throwing when the args
                 // hold no Arg, and a default-constructed Arg is then passed.
                 const Arg* v = std::any_cast<Arg>(&a.value);
                 return new Form(p, v ? *v : Arg{});
               }
             }));
}

void addCardPrint(ScreenRegistry& r, const char* name, CardPrint::Layout layout) {
  const QString form = QLatin1String(name);
  // The layout is captured next to the name, so rptKartu, rptKartuSantri and rptKartuSantri2 each
  // build a CardPrint with their own Layout.
  r.addModal(form, ScreenRegistry::Factory([form, layout](QWidget* p, const ScreenArgs& a) -> QDialog* {
               if (!ScreenForms::suits<CardHolderArg>(form, a)) return nullptr;
               const auto* holder = std::any_cast<CardHolderArg>(&a.value);
               return new CardPrint(p, layout, holder ? *holder : CardHolderArg{});
             }));
}

}  // namespace

void registerCardScreens() {
  ScreenRegistry& r = ScreenRegistry::instance();
  add<frmTabKartu>(r, "frmTabKartu");
  add<frmTabHistoryKartu, AccountArg>(r, "frmTabHistoryKartu");
  add<frmTabMonitor>(r, "frmTabMonitor");
  add<frmTabMonitorJenis>(r, "frmTabMonitorJenis");
  add<frmTabMadamat>(r, "frmTabMadamat");
  add<frmFinger, AccountArg>(r, "frmFinger");
  add<frmFingerEnrollment, AccountArg>(r, "frmFingerEnrollment");
  add<frmFingerVerification>(r, "frmFingerVerification");
  add<frmTabTopupLimit, AccountArg>(r, "frmTabTopupLimit");
  addCardPrint(r, "rptKartuSantri", CardPrint::Layout::KartuSantri);
  addCardPrint(r, "rptKartu", CardPrint::Layout::Kartu);
  addCardPrint(r, "rptKartuSantri2", CardPrint::Layout::KartuSantri2);
}
