#pragma once

class TeamHandoffs;
class TeamPrompts;
class TeamReviews;
class TeamRoom;
class TeamRouting;
class TeamTools;
class TeamTurns;
class TeamWaits;

// The parts of one room as they reach each other: a turn's end hands results on, a hand-off
// starts a turn, and so on. The room makes the parts and fills this in before any of them runs.
struct TeamRoomParts
{
    // Its own room: for what goes between rooms (a request's opened chats) and for the
    // request's end, which the room settles once nobody works.
    TeamRoom &room;
    TeamRouting *routing = nullptr;
    TeamWaits *waits = nullptr;
    TeamHandoffs *handoffs = nullptr;
    TeamReviews *reviews = nullptr;
    TeamPrompts *prompts = nullptr;
    TeamTools *tools = nullptr;
    TeamTurns *turns = nullptr;
};
