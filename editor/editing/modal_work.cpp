// What stays still while the editor waits on the user. A prompt, a File
// command, a save, Go to, Page Setup and a print job run message loops of
// their own (message boxes, modal dialogs, the print job's abort procedure),
// and the modeless Find or Replace dialog would go on working inside them:
// its Replace All could change the text that a pending close has just been
// told may go, or that Go to or the print job is reading. While any such
// scope is open the dialog is disabled and its reports are ignored.
//
// The text's change count lets a caller that asked the user about the text
// see whether it changed while the question was up.
#include "editing/editing.h"

#include "base/base.h"

namespace {

int g_nModalScopes = 0;
DWORD g_nTextChanges = 0;

} // namespace

ModalScope::ModalScope()
{
    if (g_nModalScopes++ == 0 && g_state.hwndFindReplace)
        EnableWindow(g_state.hwndFindReplace, FALSE);
}

ModalScope::~ModalScope()
{
    if (--g_nModalScopes == 0 && g_state.hwndFindReplace && IsWindow(g_state.hwndFindReplace))
        EnableWindow(g_state.hwndFindReplace, TRUE);
}

BOOL IsModalScopeOpen()
{
    return g_nModalScopes > 0;
}

void NoteTextChanged()
{
    ++g_nTextChanges;
}

DWORD GetTextChangeCount()
{
    return g_nTextChanges;
}
