#pragma once
// The question asked before the same road and figures as an entry told "it stood" today post again
// (PostingEntry::enter): a box of its own with "Ya" and "Tidak", "Tidak" the default, so that Enter
// or Esc, held or tapped, never posts it again.

namespace EntryQuestion {
void install();  // the program's window layer asks (Messages)
}
