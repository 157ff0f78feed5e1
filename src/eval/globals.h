// Transitional: the program's one evaluation context, by the names the layers above the
// evaluation still read it by. Goes once they take the state they work on as parameters.
#pragma once

#include "board/globals.h"
#include "eval/context.h"

namespace quorvane {

// Declared here and defined in globals.cpp; each reference below is another name for part of this
// one object, so a second EvalContext is not reached through them.
extern EvalContext evalContext;
// EvalContext derives from Weights, so this binds to the base part inside evalContext and copies
// nothing. The object has static storage duration, which lets a constexpr reference name it
// although its contents change at run time.
inline constexpr Weights& weights = evalContext;
inline constexpr GameFacts& gameFacts = evalContext;
inline constexpr ScoringContext& scoring = evalContext;
inline constexpr LeafState& leafState = evalContext;

// Here constexpr fixes which member the name refers to, not its value: assigning to stage writes
// evalContext.stage. Being inline, the name is one entity across all sources that include this
// header.
inline constexpr auto& stage = evalContext.stage;
inline constexpr auto& stage2 = evalContext.stage2;
inline constexpr auto& PawnBonus = evalContext.PawnBonus;
inline constexpr auto& BishopBonus = evalContext.BishopBonus;
inline constexpr auto& RookBonus = evalContext.RookBonus;
inline constexpr auto& PAWNSHIELD = evalContext.PAWNSHIELD;
inline constexpr auto& KCASTLD = evalContext.KCASTLD;
inline constexpr auto& KNIGHTPOST = evalContext.KNIGHTPOST;
inline constexpr auto& KNIGHTSTRONG = evalContext.KNIGHTSTRONG;
inline constexpr auto& BISHOPSTRONG = evalContext.BISHOPSTRONG;
inline constexpr auto& KATAK = evalContext.KATAK;
inline constexpr auto& KHOPN = evalContext.KHOPN;
inline constexpr auto& KHOPNX = evalContext.KHOPNX;
inline constexpr auto& KMOVD = evalContext.KMOVD;
inline constexpr auto& KSFTY = evalContext.KSFTY;
// With auto& the array names keep their std::array type and size instead of decaying to pointers.
inline constexpr auto& Mwpawn = evalContext.Mwpawn;
inline constexpr auto& Mbpawn = evalContext.Mbpawn;
inline constexpr auto& Mknight = evalContext.Mknight;
inline constexpr auto& Mbishop = evalContext.Mbishop;
inline constexpr auto& Mking = evalContext.Mking;
inline constexpr auto& Kfield = evalContext.Kfield;
inline constexpr auto& KfieldBits = evalContext.KfieldBits;
inline constexpr auto& KBNKsq = evalContext.KBNKsq;
inline constexpr auto& wking = evalContext.wking;
inline constexpr auto& bking = evalContext.bking;
inline constexpr auto& Zwmtl = evalContext.Zwmtl;
inline constexpr auto& Zbmtl = evalContext.Zbmtl;
inline constexpr auto& Developed = evalContext.Developed;
inline constexpr auto& PawnStorm = evalContext.PawnStorm;
inline constexpr auto& c1 = evalContext.c1;
inline constexpr auto& c2 = evalContext.c2;
// This refers to the pointer itself, so assigning atk1 repoints the context for everyone who reads
// it. The map it points to is const through this name, and the pointer is null until a caller sets
// it.
inline constexpr auto& atk1 = evalContext.atk1;
inline constexpr auto& atk2 = evalContext.atk2;
inline constexpr auto& PC1 = evalContext.PC1;
inline constexpr auto& PC2 = evalContext.PC2;
inline constexpr auto& EnemyKing = evalContext.EnemyKing;
inline constexpr auto& occupancy = evalContext.occupancy;
inline constexpr auto& files1 = evalContext.files1;
inline constexpr auto& files2 = evalContext.files2;
inline constexpr auto& pawnReach1 = evalContext.pawnReach1;
inline constexpr auto& pawnReach2 = evalContext.pawnReach2;
inline constexpr auto& hung = evalContext.hung;
inline constexpr auto& Xscore = evalContext.Xscore;
// Indexed by ply, with kMaxPly (30) entries, so valid plies run from 0 to 29.
inline constexpr auto& Pscore = evalContext.Pscore;
inline constexpr auto& ChkFlag = evalContext.ChkFlag;
inline constexpr auto& slk = evalContext.slk;
inline constexpr auto& InChk = evalContext.InChk;
inline constexpr auto& EvalNodes = evalContext.EvalNodes;

}  // namespace quorvane
