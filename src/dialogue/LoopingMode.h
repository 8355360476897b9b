#pragma once
// How the pointing hand goes back after its last cell: jumps to the first (Loop), walks the cells
// back to the first (PingPong), or goes straight back to the first (Circle).

namespace Kestrov::Dialogues {

enum class LoopingMode { Loop = 0, PingPong = 1, Circle = 2 };

}  // namespace Kestrov::Dialogues
