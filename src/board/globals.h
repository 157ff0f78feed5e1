// Transitional: the one engine state of the program, by the names the layers above the board
// still read it by. Goes once every layer takes the state it works on as a parameter.
#pragma once

#include <csignal>

#include "board/board.h"
#include "board/state.h"

namespace quorvane {

// Defined in globals.cpp. The aliases below are references bound at compile time to members of
// these objects, and they stay valid when a whole Position is assigned, because that overwrites
// the members in place.
extern Position position;
extern MoveTree moveTree;
extern GameHistory gameHistory;

// The names the code reads the state by.
inline constexpr auto& board = position.board;
// constexpr fixes what the name refers to, not the value: writing through an alias changes
// position itself.
inline constexpr auto& color = position.color;
inline constexpr auto& Pindex = position.Pindex;
inline constexpr auto& svalue = position.svalue;
inline constexpr auto& Mvboard = position.Mvboard;
// Slot 0 of a side is its king; Pindex gives the slot of the piece on a square.
inline constexpr auto& PieceList = position.PieceList;
// Leaves the king out, so a side's other pieces fill slots 1 to PieceCnt.
inline constexpr auto& PieceCnt = position.PieceCnt;
inline constexpr auto& PawnCnt = position.PawnCnt;
inline constexpr auto& mtl = position.mtl;
inline constexpr auto& pmtl = position.pmtl;
inline constexpr auto& emtl = position.emtl;
inline constexpr auto& atak = position.atak;
inline constexpr auto& occupied = position.occupied;
// Indexed by piece, with both colours in one set; occupied is the split by side.
inline constexpr auto& kinds = position.kinds;
inline constexpr auto& HasKnight = position.HasKnight;
inline constexpr auto& HasBishop = position.HasBishop;
inline constexpr auto& HasRook = position.HasRook;
inline constexpr auto& HasQueen = position.HasQueen;
inline constexpr auto& castld = position.castld;
inline constexpr auto& kingmoved = position.kingmoved;
inline constexpr auto& epsquare = position.epsquare;
inline constexpr auto& TOsquare = position.TOsquare;
inline constexpr auto& INCscore = position.INCscore;
inline constexpr auto& hashkey = position.hashkey;
inline constexpr auto& hashbd = position.hashbd;
inline constexpr auto& Tree = moveTree.Tree;
// The moves generated at ply lie in Tree from TrPnt[ply] up to, but not including, TrPnt[ply + 1].
inline constexpr auto& TrPnt = moveTree.TrPnt;
inline constexpr auto& GameList = gameHistory.GameList;
// Index of the last entry, not a count: -1 means an empty record.
inline constexpr auto& GameCnt = gameHistory.GameCnt;
inline constexpr auto& Game50 = gameHistory.Game50;

extern EngineSettings engineSettings;
extern Sides sides;
extern SearchMemory searchMemory;

// The running search must stop. Also set by the interrupt handler, hence its own flag.
extern volatile std::sig_atomic_t timeout;

// The aliases from here on reach into engineSettings, sides and searchMemory in the same way.
inline constexpr auto& rcptr = engineSettings.rcptr;
inline constexpr auto& dither = engineSettings.dither;
inline constexpr auto& contempt = engineSettings.contempt;
inline constexpr auto& MaxSearchDepth = engineSettings.MaxSearchDepth;
inline constexpr auto& Awindow = engineSettings.Awindow;
inline constexpr auto& Bwindow = engineSettings.Bwindow;
inline constexpr auto& xwndw = engineSettings.xwndw;
inline constexpr auto& computer = sides.computer;
inline constexpr auto& opponent = sides.opponent;
inline constexpr auto& player = sides.player;
inline constexpr auto& killr0 = searchMemory.killr0;
inline constexpr auto& killr1 = searchMemory.killr1;
inline constexpr auto& killr2 = searchMemory.killr2;
inline constexpr auto& killr3 = searchMemory.killr3;
inline constexpr auto& PV = searchMemory.PV;
inline constexpr auto& history = searchMemory.history;
inline constexpr auto& Swag0 = searchMemory.Swag0;
inline constexpr auto& Swag1 = searchMemory.Swag1;
inline constexpr auto& Swag2 = searchMemory.Swag2;
inline constexpr auto& Swag3 = searchMemory.Swag3;
inline constexpr auto& Swag4 = searchMemory.Swag4;
inline constexpr auto& Sdepth = searchMemory.Sdepth;
inline constexpr auto& hint = searchMemory.hint;
// Belongs to position, unlike its neighbours; the board checks compare the hash keys only while it
// is set.
inline constexpr auto& hashflag = position.hashflag;

}  // namespace quorvane
