/*
 * Builds the player's option table and gathers what the command line says into one Options. The
 * constructor adds rows whose handlers write straight into options_ while entry_ reads the
 * arguments. read then copies over the shared options, which entry_ keeps itself. takeRemembered
 * comes last, since read sets the subtitles anew and would overwrite a remembered choice.
 */
#include "frontends/window/options.h"

#include "frontends/common/player.h"

namespace window {

namespace {

const char* const SUMMARY =
    "Plays the show in a window, or in the terminal where no window can be opened.";

// Fixed text: a key or step changed elsewhere has to be changed here by hand.
const char* const KEYS =
    "Keys in the window and the terminal:\n"
    "  Esc                 end the show, paused or not (the picture dims, then it ends)\n"
    "  Space, Pause        pause, and go on from there\n"
    "  Left, Right         back and forward 5 seconds\n"
    "  Home, End           to the start, to the last frame\n"
    "  , and .             one frame back and forward, pausing\n"
    "  S                   subtitles: Portuguese, English, off\n"
    "These keys are the player's own; every other key goes to the show, which\n"
    "reacts to Esc alone.\n"
    "Keys in the window:\n"
    "  F11, Alt+Enter      switch between window and fullscreen\n"
    "  F12                 save a screenshot as kelvinos2-NNNN.png in the Pictures\n"
    "                      folder (XDG_PICTURES_DIR, else the home folder)\n"
    "                      (1600 x 1200, each pixel 5 x 6 as the monitor showed it)\n"
    "Keys in the terminal:\n"
    "  Ctrl-C              end the program at once\n"
    "  Ctrl-Z              suspend it (fg brings it back)\n"
    "\n"
    "To end the show in a window: Esc (the picture dims first), or closing the window\n"
    "(at once). Ctrl-C in the window is a key like any other and does not end it;\n"
    "Ctrl-C in the terminal that started it, or SIGTERM, ends the program at once.\n"
    "\n"
    "Exit status: 0 when the show ends; 1 when it cannot play (a picture missing or\n"
    "damaged, no window and no terminal); 2 for a mistake on the command line or a\n"
    "file it names that cannot be used; 128 + N when signal N stopped it.\n"
    "\n"
    "Without a display, use kelvinos2 --terminal, or kelvinos2-render to write the show\n"
    "to files.\n";

// A switch that sets `flag`.
frontend::OptionRow flagRow(const char* name, const char* help, bool& flag) {
    // The handler keeps a reference to the flag, not a copy, so the flag must live as long as the
    // table. Both are members of one PlayerCommandLine, and its deleted copying keeps a handler
    // from writing into another object's options.
    return {name, "", help, [&flag](const std::string&, std::string&) {
                flag = true;
                return true;
            }};
}

}  // namespace

PlayerCommandLine::PlayerCommandLine()
    : entry_("kelvinos2", "[options]", SUMMARY, frontend::LAST_START_FRAME) {
    frontend::OptionTable& table = entry_.options();
    table.add(flagRow("--fullscreen", "start in fullscreen", options_.fullscreen));
    table.add(flagRow("--terminal", "play in the terminal even where a window could be opened",
                      options_.terminal));
    frontend::OptionRow colours =
        flagRow("--256-colours",
                "in the terminal, use 256 colours instead of 24-bit colour\n(also --256-colors)",
                options_.colours256);
    // The second spelling belongs to the same row, so both set colours256 through one handler.
    colours.aliases = {"--256-colors"};
    table.add(colours);
    table.add(flagRow("--raw-screenshots",
                      "F12 saves the 320 x 200 picture as it is, without aspect correction",
                      options_.rawScreenshots));
    // Written out because flagRow can only set a flag to true, and this switch clears one that
    // starts true.
    table.add({"--no-osd", "",
               "no display over the picture (the time and position while paused\n"
               "and after a seek, and what S and F12 did)",
               [this](const std::string&, std::string&) {
                   options_.osd = false;
                   return true;
               }});
    table.add({"--present-log", "FILE",
               "write the time of every present, against its tick, to FILE",
               [this](const std::string& value, std::string&) {
                   options_.presentLogPath = value;
                   return true;
               }});
    table.add(flagRow("--no-config",
                      "neither read nor remember the last fullscreen and\n"
                      "subtitles (kept in $XDG_CONFIG_HOME/kelvinos2/choices)",
                      options_.noConfig));
    table.epilogue(KEYS);
}

std::optional<int> PlayerCommandLine::read(int argc, const char* const* argv) {
    // A status means the program is to end: the shared options are then not copied, and options_
    // may hold just the switches handled so far.
    if (const auto status = entry_.readCommandLine(argc, argv))
        return status;
    const frontend::CommonOptions& common = entry_.common();
    options_.dataDir = common.dataDir;
    options_.fontPath = common.fontPath;
    options_.startFrame = common.startFrame;
    // Off stands in for a choice not given. Whether one was given stays visible in
    // entry_.common().subtitles, which takeRemembered needs to tell an explicit off from silence.
    options_.subtitles = common.subtitles.value_or(frontend::SubtitleChoice::Off);
    return std::nullopt;
}

void PlayerCommandLine::takeRemembered(std::optional<bool> fullscreen,
                                       std::optional<frontend::SubtitleChoice> subtitles) {
    // --fullscreen can only switch it on; --subtitles off says off.
    options_.fullscreen = options_.fullscreen || fullscreen.value_or(false);
    // Asks the command line's own optional, not options_.subtitles, where "--subtitles off" and no
    // option look alike. With English remembered, the first stays off and the second becomes
    // English.
    if (!entry_.common().subtitles && subtitles)
        options_.subtitles = *subtitles;
}

}  // namespace window
