// Replays of format version 1 as the game wrote them before the whole-state digest: they must
// still play to their recorded verdict, checked with the digest they were written with.
#pragma once

// The text is compared byte for byte: the test decodes it and expects Encode to return the same
// string, so a re-indented line, an altered name or a lost final newline fails. An "in" line gives
// the step, the role and the action, so "in 5 1 3" is action 3 for role 1 at step 5. Checks come
// every 50 steps. The end line names step 301 and winner 3, the one role its digest does not show
// as lost.
inline const char* const kV1SameScreenPresses = R"WBR(whirlbump-replay 1
game dev
started -
mode 2
level -1
round 1
arena 0
player 1
role 1 0 1 0 -4000 4000 135 蓝胖
role 2 2 2 0 -4000 -4000 45 绿皮
role 3 3 3 1 4000 -4000 315 红龙
in 1 2 1
in 3 3 1
in 5 1 3
in 8 1 1
in 12 1 1
in 16 3 1
in 17 1 1
in 18 1 2
in 23 2 1
in 25 3 1
in 32 2 1
in 35 2 3
in 48 3 2
in 50 3 3
in 56 1 1
in 58 2 1
in 59 1 2
in 65 1 1
in 68 2 3
in 72 2 3
in 76 3 3
in 83 2 3
in 86 3 1
in 87 3 3
in 91 1 1
in 93 3 2
in 94 2 3
in 97 2 1
in 99 3 1
in 100 2 2
in 108 1 1
in 109 2 3
in 116 1 3
in 120 1 3
in 125 2 2
in 126 2 2
in 138 3 1
in 139 1 1
in 141 3 2
in 143 3 1
in 149 1 3
in 159 1 2
in 167 2 1
in 169 3 1
in 171 2 1
in 172 3 3
in 178 1 1
in 185 3 2
in 187 1 1
in 189 3 2
in 193 2 1
in 194 3 3
in 200 1 1
in 201 1 3
in 202 2 1
in 212 2 3
in 218 2 2
in 221 2 2
in 223 1 3
in 227 2 3
in 228 2 1
in 229 1 2
in 235 1 1
in 237 3 2
in 248 1 1
in 253 2 3
in 260 1 3
in 264 1 3
in 266 2 2
in 268 3 3
in 270 2 2
in 272 2 1
in 275 2 3
in 279 2 3
in 286 1 3
in 289 2 1
in 295 2 2
check 50 4be6b210fedaf2e5
check 100 1985a69928651312
check 150 4b2c78fdba6ab710
check 200 05e07be59538badc
check 250 b8fadde527ed0a8d
check 300 8bb310a5b7e15ffc
end 1 301 3 b0ebfccd7a8248ee
digest step=301 item=0,3980 r1:lost r2:lost r3:3651,-2231,0,0,10080,f,e1,g0
sum db9198a3ef075d1d
)WBR";

// There are no "in" lines because all four roles start on autopilot, the 1 just before the start
// position, so the set-up alone decides the run. The player's role 3 stands last, after role 4,
// and the digest keeps that order. Losing role 3 ends the round at step 589 with three others
// still in play, so the winner is 0.
inline const char* const kV1MissionRound1 = R"WBR(whirlbump-replay 1
game dev
started -
mode 1
level 2
round 1
arena 0
player 3
role 1 1 0 1 -4000 4000 135 蓝胖
role 2 2 0 1 -4000 -4000 45 绿皮
role 4 4 0 1 4000 4000 225 黄豆
role 3 0 3 1 0 0 315 红龙[本机]
check 50 163990f6c5ca66ad
check 100 5d890d342084b450
check 150 1bcceb0dc0552834
check 200 8724febcca3e20a7
check 250 5eede78e7936b487
check 300 5d586f5389583e87
check 350 46f87fc23d91e70e
check 400 2b112ca7659fd7bc
check 450 f561136d5eb35a69
check 500 6ed2070295753ce3
check 550 82af02b72cd50bd1
end 1 589 0 c99f2ffd7bda102a
digest step=589 item=1,1220 r1:3918,3093,0,0,11160,f,e1,g0 r2:-1602,-1438,-5701,-1784,26520,f111/-5701/-1784/259/319,e1,g0 r4:48,1504,11100,4400,6840,f0/11100/4400/260/260,e1,g1 r3:lost
sum 3ec9fe2a9f3b5c2f
)WBR";

// This differs from round 1 only in the round line and the sum. The equal checks and digest show
// that a new round starts from the same state and that the round number is not part of the hashed
// state, while the sum does change with it.
inline const char* const kV1MissionRound2 = R"WBR(whirlbump-replay 1
game dev
started -
mode 1
level 2
round 2
arena 0
player 3
role 1 1 0 1 -4000 4000 135 蓝胖
role 2 2 0 1 -4000 -4000 45 绿皮
role 4 4 0 1 4000 4000 225 黄豆
role 3 0 3 1 0 0 315 红龙[本机]
check 50 163990f6c5ca66ad
check 100 5d890d342084b450
check 150 1bcceb0dc0552834
check 200 8724febcca3e20a7
check 250 5eede78e7936b487
check 300 5d586f5389583e87
check 350 46f87fc23d91e70e
check 400 2b112ca7659fd7bc
check 450 f561136d5eb35a69
check 500 6ed2070295753ce3
check 550 82af02b72cd50bd1
end 1 589 0 c99f2ffd7bda102a
digest step=589 item=1,1220 r1:3918,3093,0,0,11160,f,e1,g0 r2:-1602,-1438,-5701,-1784,26520,f111/-5701/-1784/259/319,e1,g0 r4:48,1504,11100,4400,6840,f0/11100/4400/260/260,e1,g1 r3:lost
sum a1873b053ca4b55c
)WBR";

// A network match is driven by frames instead of "in" lines. After its id, a frame holds 18
// actions: six role slots with three sub-steps each, so "f 1 0 0 3" is action 3 for role 1 in the
// last sub-step. Ids with no action, such as 3 and 9, are left out, yet "frames 63" counts them.
// 62 frames cover 186 steps, so the end at step 187 needs frame 62. Roles run from the highest id
// down.
inline const char* const kV1LanFrames = R"WBR(whirlbump-replay 1
game dev
started -
mode 4
level -1
round 1
arena 0
player 1
role 3 3 3 0 4000 -4000 315 红龙
role 2 2 2 1 -4000 -4000 45 绿皮
role 1 0 1 0 -4000 4000 135 蓝胖
frames 63
f 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0
f 1 0 0 3 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0
f 2 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
f 4 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
f 5 0 0 1 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0
f 6 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
f 7 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0
f 8 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0
f 10 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0
f 11 0 0 0 0 0 3 0 0 0 0 0 0 0 0 0 0 0 0
f 16 0 0 0 0 0 0 2 0 3 0 0 0 0 0 0 0 0 0
f 18 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
f 19 0 0 2 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0
f 21 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
f 22 0 0 0 0 0 3 0 0 0 0 0 0 0 0 0 0 0 0
f 24 0 0 0 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0
f 25 0 0 0 0 0 0 0 3 0 0 0 0 0 0 0 0 0 0
f 27 0 0 0 0 0 3 0 0 0 0 0 0 0 0 0 0 0 0
f 28 0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0
f 29 0 0 0 0 0 0 3 0 0 0 0 0 0 0 0 0 0 0
f 30 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
f 31 0 0 0 0 3 0 2 0 0 0 0 0 0 0 0 0 0 0
f 32 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0
f 33 0 0 0 0 2 0 1 0 0 0 0 0 0 0 0 0 0 0
f 36 1 0 0 0 3 0 0 0 0 0 0 0 0 0 0 0 0 0
f 38 0 0 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
f 40 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
f 41 0 0 0 0 0 2 0 0 0 0 0 0 0 0 0 0 0 0
f 42 0 0 0 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0
f 46 0 1 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0
f 47 0 0 0 0 0 0 2 0 1 0 0 0 0 0 0 0 0 0
f 49 0 0 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
f 53 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
f 55 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0
f 56 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0
f 57 0 0 0 1 0 0 0 3 0 0 0 0 0 0 0 0 0 0
f 59 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
f 61 0 0 0 0 0 0 0 0 2 0 0 0 0 0 0 0 0 0
f 62 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
check 50 0b320e5702afa1a6
check 100 ed4bdb34bb6c3338
check 150 dfa62568e990a868
end 1 187 2 b3baf699f0006917
digest step=187 item=0,6260 r3:lost r2:93,1668,6700,-10000,14580,f0/6700/-10000/262/280,e1,g1 r1:lost
sum 973e6b55fedb4d55
)WBR";

// The one recording here that stops before the match is decided: its end line starts with 0 and
// names no winner, and three roles are still in play at step 700. It must verify as it stands,
// without an end being reached.
inline const char* const kV1SameScreenLeft = R"WBR(whirlbump-replay 1
game dev
started -
mode 2
level -1
round 1
arena 0
player 0
role 1 1 1 1 -4000 4000 135 蓝胖
role 2 2 2 1 -4000 -4000 45 绿皮
role 3 3 3 1 4000 -4000 315 红龙
role 4 4 4 1 4000 4000 225 黄豆
check 50 e357523c59ee09ec
check 100 f95ccdd3dee5668a
check 150 ced5c8ef2213791c
check 200 bd49754886d246c4
check 250 34c82b732a77e60e
check 300 da6f1adb963ddeaf
check 350 46185778b445b062
check 400 de5625a2db47bda3
check 450 c98f89fc190af49f
check 500 abee3521739be288
check 550 f688264c3ef33dfd
check 600 1dcc749f40c48fbb
check 650 4a82227926e3bbec
check 700 1bded7ae6b2e0b68
end 0 700 0 4914439bd2479507
digest step=700 item=2,0 r1:-4114,-1057,7823,2700,7080,f0/7823/2700/260/180,e1,g1 r2:-6912,-3050,0,0,22860,f,e1,g0 r3:-3900,-3872,4923,5476,4200,f0/4923/5476/260/160,e1,g1 r4:lost
sum a769476c9eefbbcb
)WBR";

// Here the player's role 3 is off autopilot and every "in" line belongs to it, while the other
// five drive themselves. With six roles every slot is filled. The round ends at step 290 when role
// 3 is lost, so 250 is the last check.
inline const char* const kV1MissionByHand = R"WBR(whirlbump-replay 1
game dev
started -
mode 1
level 4
round 1
arena 0
player 3
role 1 1 0 1 -4000 4000 135 蓝胖
role 2 2 0 1 -4000 -4000 45 绿皮
role 4 4 0 1 4000 4000 225 黄豆
role 5 5 0 1 0 4000 180 银魂
role 6 6 0 1 0 -4000 0 紫鬼
role 3 0 3 0 0 0 315 红龙[本机]
in 14 3 1
in 15 3 1
in 31 3 1
in 48 3 2
in 64 3 2
in 78 3 1
in 96 3 2
in 114 3 3
in 123 3 3
in 128 3 2
in 139 3 3
in 157 3 2
in 159 3 1
in 160 3 2
in 174 3 1
in 175 3 1
in 176 3 2
in 178 3 3
in 189 3 2
in 267 3 3
in 283 3 3
in 287 3 1
check 50 bf7cf5d3b95d3e34
check 100 d18a8efcad547b91
check 150 e8759ea597a4ab5b
check 200 80b50bcc66078500
check 250 551a40fb0e6603de
end 1 290 0 b014ed2c053a7333
digest step=290 item=0,4200 r1:-4996,-324,263,883,1680,f0/263/883/258/20,e1,g1 r2:-3430,-1268,0,0,21960,f,e1,g0 r4:6648,-4764,0,0,23700,f,e1,g0 r5:-2112,3501,0,0,2400,f,e1,g0 r6:-4973,4728,0,0,34680,f,e1,g0 r3:lost
sum 5447867ea5494ae0
)WBR";

// Failures are reported by position in this list, counted from 1, so adding at the end keeps the
// numbers steady. An entry without check lines would skip the altered-checkpoint part of the test.
inline const char* const kV1Replays[] = {kV1SameScreenPresses, kV1MissionRound1, kV1MissionRound2, kV1LanFrames, kV1SameScreenLeft, kV1MissionByHand};
