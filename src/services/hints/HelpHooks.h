#pragma once
// HelpHooks: what the hint scheduler asks of the mini-game it serves. The game's controller base
// implements it; the scheduler sits below the shell and so only knows this interface.
//
// Keys are the values of a mini-game's own hint enumeration, passed as int.
#include <string>

class HelpHooks {
public:
    virtual ~HelpHooks() = default;

    // Whether a shown hint that ended undone comes back in its place after a growing delay
    // (true) or gives way to the other waiting keys first (false).
    virtual bool IsHelpImportant(int key) = 0;
    // Asked every frame; false keeps the idle clock from arming or firing, or ends a showing hint.
    virtual bool CanRunHelp(int key) = 0;
    // Seconds of idle time before the hint for key may start; count = times it was shown before.
    virtual float PreStartHelp(int key, int count) = 0;
    // Show the hint for key; true when a hint is now showing.
    virtual bool StartHelp(int key) = 0;
    // Every frame while a hint shows and its key can still run.
    virtual void RunHelp() = 0;
    // A showing hint ended, for any reason.
    virtual void StopHelp() = 0;
    // The key's text for messages (the enumeration member's name).
    virtual std::string HelpKeyName(int key) const = 0;
};
