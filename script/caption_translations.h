// The captions in English, for subtitles: one line for each caption text of
// the cue tables, keyed by that text as the cues spell it. Nothing the show
// draws uses this table.
#pragma once

namespace kelvinos {

struct CaptionTranslation {
    const char* caption;  // exactly as in the cue tables, accent marks and all
    const char* english;  // plain text
};

inline constexpr CaptionTranslation CAPTION_TRANSLATIONS[] = {
    {"- Kelvinos 2 -", "- Kelvinos 2 -"},
    {"Cade^ no's?", "Hey, where'd we go?"},
    {"Onde esta' voce^?", "Where are you?"},
    {"E eu?", "What about me?"},
    {"Esta' tudo escuro.", "It's pitch black in here."},
    {"Na~o consigo ver quase nada!", "I can barely see a thing!"},
    {"Estou cego?!?", "Have I gone blind?!?"},
    {"NA~O CONSIGO VER NADA!", "I CAN'T SEE A THING!"},
    {"Culpa desse usua'rio!", "It's this user's fault!"},
    {"Nem sabe configurar o monitor...", "Can't even set up the monitor..."},
    {"E voce^ sabe?", "Like you could?"},
    {"Lo'gico! Olha so'...", "Duh! Watch this..."},
    {".", "."},
    {"Lo'gico! Olha so'........", "Duh! Watch this........"},
    {"Lo'gico! Olha so'.........", "Duh! Watch this........."},
    {"E ai'??", "Well??"},
    {"Fa'cil, na~o?", "Easy, huh?"},
    {"Fa'cil, mas...", "Easy, sure, but..."},
    {"... e aquela garrafa?", "... what about that bottle?"},
    {"A garrafa na~o importa!", "Forget the bottle!"},
    {"Como na~o?", "Says who?"},
    {"O nosso tempo se esgotou.", "We're out of time."},
    {"Ficamos configurando o monitor!", "We spent it all on the monitor!"},
    {"Kelvinos2 v0.15a", "Kelvinos2 v0.15a"},
    {"Zvk - Set/98", "Zvk - Sep/98"},
    {"Que droga!", "Oh, rats!"},
    {"O demo ja' acabou!", "The demo's over already!"},
    {"Olha o lado bom...", "Look on the bright side..."},
    {"Poderia ter sido pior!", "Could've been worse!"},
    {"Seria pior se...", "It'd be worse if..."},
    {"Cai'ssem mais kelvinos.", "more kelvinos fell from the sky."},
    {"Ou se...", "Or if..."},
    {"A imagem ficasse preto e branco.", "the picture went black and white."},
};

}  // namespace kelvinos
