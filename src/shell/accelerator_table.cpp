/*
 * Maps a key and its modifier to a command number through one constant table. commandForKey
 * searches it from the top and returns the first exact match, while acceleratorTable exposes the
 * same entries for reading.
 */
#include "shell/accelerator_table.h"

#include <Qt>
#include <array>

namespace vartena::shell {
namespace {

// Key and modifier together identify an entry: S and C each appear with both Alt and Ctrl and lead
// to different commands. Keep each pair unique, as a later duplicate would never be reached.
constexpr auto kTable = std::to_array<Accelerator>({
    {Qt::Key_P, KeyModifier::Alt, 2201},
    {Qt::Key_S, KeyModifier::Alt, 2202},
    {Qt::Key_C, KeyModifier::Alt, 2203},
    {Qt::Key_N, KeyModifier::Alt, 2204},
    {Qt::Key_G, KeyModifier::Alt, 2227},
    {Qt::Key_S, KeyModifier::Ctrl, 2205},
    {Qt::Key_C, KeyModifier::Ctrl, 2226},
    {Qt::Key_D, KeyModifier::Alt, 2931},
    {Qt::Key_W, KeyModifier::Alt, 2932},
    {Qt::Key_Home, KeyModifier::None, 2901},
    {Qt::Key_End, KeyModifier::None, 2904},
    {Qt::Key_Down, KeyModifier::None, 2707},
    {Qt::Key_Up, KeyModifier::None, 2706},
    {Qt::Key_Right, KeyModifier::None, 2709},
    {Qt::Key_Left, KeyModifier::None, 2708},
    {Qt::Key_PageDown, KeyModifier::None, 2902},
    {Qt::Key_PageUp, KeyModifier::None, 2903},
    {Qt::Key_F2, KeyModifier::None, 2911},
    {Qt::Key_F3, KeyModifier::None, 2912},
    {Qt::Key_F4, KeyModifier::None, 2913},
    {Qt::Key_F5, KeyModifier::None, 2914},
    {Qt::Key_F6, KeyModifier::None, 2915},
    {Qt::Key_F7, KeyModifier::None, 2916},
    {Qt::Key_F8, KeyModifier::None, 2917},
});

}  // namespace

// The span views static storage, so it stays valid for the whole run.
std::span<const Accelerator> acceleratorTable() { return kTable; }

std::optional<int> commandForKey(int key, KeyModifier modifier) {
  for (const Accelerator& a : kTable)
    if (a.key == key && a.modifier == modifier) return a.commandId;
  return std::nullopt;
}

}  // namespace vartena::shell
