#include "opcodes/ParamLayouts.h"

#include "opcodes/ParamTypes.h"

QList<int> ParamLayouts::layout(int opcode)
{
    // BTMD2: one 1-bit row per bit of its four parameter bytes.
    const int Flag = ParamTypes::Flag;
    switch (opcode) {
        // clang-format off
    case 0x01: return {3, 35, 4}; // REQ
    case 0x02: return {3, 35, 4}; // REQSW
    case 0x03: return {3, 35, 4}; // REQEW
    case 0x04: return {6, 35, 4}; // PREQ
    case 0x05: return {6, 35, 4}; // PRQSW
    case 0x06: return {6, 35, 4}; // PRQEW
    case 0x07: return {35, 4}; // RETTO
    case 0x08: return {33}; // JOIN
    case 0x09: return {41, 41, 41, 41, 41, 41, 24, 25, 32, 24, 25, 32, 33}; // SPLIT
    case 0x0A: return {41, 41, 41, 41, 6, 6, 6}; // SPTYE
    case 0x0B: return {41, 41, 41, 41, 6, 6, 6}; // GTPYE
    case 0x0E: return {7}; // DSKCG
    case 0x10: return {37}; // JMPF
    case 0x11: return {38}; // JMPFL
    case 0x12: return {37}; // JMPB
    case 0x13: return {38}; // JMPBL
    case 0x14: return {41, 41, 43, 43, 21, 37}; // IFUB
    case 0x15: return {41, 41, 43, 43, 21, 38}; // IFUBL
    case 0x16: return {41, 41, 45, 45, 21, 37}; // IFSW
    case 0x17: return {41, 41, 45, 45, 21, 38}; // IFSWL
    case 0x18: return {41, 41, 44, 44, 21, 37}; // IFUW
    case 0x19: return {41, 41, 44, 44, 21, 38}; // IFUWL
    case 0x20: return {1, 24, 25, 9, 43, 8}; // MINIGAME
    case 0x21: return {2}; // TUTOR
    case 0x22: return QList<int>(32, Flag); // BTMD2
    case 0x23: return {41, 41, 43}; // BTRLD
    case 0x24: return {44}; // WAIT
    case 0x25: return {0, 0, 0, 23, 0, 0}; // NFADE
    case 0x26: return {47}; // BLINK
    case 0x27: return {47}; // BGMOVIE
    case 0x2A: return {6}; // PMOVA
    case 0x2B: return {47}; // SLIP
    case 0x2C: return {41, 41, 10, 26}; // BGPDH
    case 0x2D: return {41, 41, 10, 45, 45}; // BGSCR
    case 0x2E: return {13}; // WCLS
    case 0x2F: return {13, 24, 25, 27, 28}; // WSIZW
    case 0x30: return {22, 37}; // IFKEY
    case 0x31: return {22, 37}; // IFKEYON
    case 0x32: return {22, 37}; // IFKEYOFF
    case 0x33: return {47}; // UC
    case 0x34: return {6}; // PDIRA
    case 0x35: return {6, 33, 39}; // PTURA
    case 0x36: return {13, 29, 43, 43}; // WSPCL
    case 0x37: return {41, 41, 13, 44, 44, 43}; // WNUMB
    case 0x38: return {41, 41, 41, 41, 43, 43, 43}; // STTIM
    case 0x39: return {41, 41, 44, 44}; // GOLDu
    case 0x3A: return {41, 41, 44, 44}; // GOLDd
    case 0x3B: return {41, 41, 42, 42}; // CHGLD
    case 0x40: return {13, 14}; // MESSAGE
    case 0x41: return {41, 41, 13, 31, 43}; // MPARA
    case 0x42: return {41, 41, 13, 31, 44}; // MPRA2
    case 0x43: return {14}; // MPNAM
    case 0x45: return {41, 41, 6, 44}; // MPu
    case 0x47: return {41, 41, 6, 44}; // MPd
    case 0x48: return {41, 41, 13, 14, 43, 43, 42}; // ASK
    case 0x49: return {41, 41, 36, 43}; // MENU
    case 0x4A: return {47}; // MENU2
    case 0x4B: return {43}; // BTLTB
    case 0x4D: return {41, 41, 6, 44}; // HPu
    case 0x4F: return {41, 41, 6, 44}; // HPd
    case 0x50: return {13, 24, 25, 27, 28}; // WINDOW
    case 0x51: return {13, 24, 25}; // WMOVE
    case 0x52: return {13, 30, 47}; // WMODE
    case 0x53: return {13}; // WREST
    case 0x54: return {13}; // WCLSE
    case 0x55: return {13, 43}; // WROW
    case 0x56: return {41, 41, 41, 41, 42, 42, 42, 42}; // GWCOL
    case 0x57: return {41, 41, 41, 41, 43, 23}; // SWCOL
    case 0x58: return {41, 41, 15, 40}; // STITM
    case 0x59: return {41, 41, 15, 40}; // DLITM
    case 0x5A: return {41, 41, 15, 42}; // CKITM
    case 0x5B: return {41, 41, 41, 41, 16, 43, 43, 43}; // SMTRA
    case 0x5C: return {41, 41, 41, 41, 16, 43, 43, 43, 40}; // DMTRA
    case 0x5D: return {41, 41, 41, 41, 41, 41, 16, 43, 43, 43, 0, 42}; // CMTRA
    case 0x60: return {1, 24, 25, 9, 32}; // MAPJUMP
    case 0x63: return {41, 41, 34, 3, 43}; // SCRLA
    case 0x64: return {41, 41, 24, 25}; // SCR2D
    case 0x66: return {41, 41, 41, 41, 24, 25, 34}; // SCR2DC
    case 0x68: return {41, 41, 41, 41, 24, 25, 34}; // SCR2DL
    case 0x69: return {47}; // MPDSP
    case 0x6B: return {41, 41, 41, 41, 23, 33, 43, 43}; // FADE
    // The polygon id first, then the switch: the order in which the description reads the bytes.
    case 0x6D: return {9, 47}; // IDLCK
    case 0x6E: return {41, 41, 42}; // LSTMP
    case 0x6F: return {41, 41, 34, 6, 43}; // SCRLP
    case 0x70: return {41, 41, 44}; // BATTLE
    case 0x71: return {47}; // BTLON
    case 0x73: return {41, 41, 6, 42}; // PGTDR
    case 0x74: return {41, 41, 6, 42}; // GETPC
    case 0x75: return {41, 41, 41, 41, 6, 42, 42, 42, 42}; // PXYZI
    case 0x76: return {41, 41, 42, 43}; // PLUS!
    case 0x77: return {41, 41, 42, 44}; // PLUS2!
    case 0x78: return {41, 41, 42, 43}; // MINUS!
    case 0x79: return {41, 41, 42, 44}; // MINUS2!
    case 0x7A: return {41, 41, 42}; // INC!
    case 0x7B: return {41, 41, 42}; // INC2!
    case 0x7C: return {41, 41, 42}; // DEC!
    case 0x7D: return {41, 41, 42}; // DEC2!
    case 0x7E: return {47}; // TLKON
    case 0x7F: return {41, 41, 43}; // RDMSD
    case 0x80: return {41, 41, 42, 43}; // SETBYTE
    case 0x81: return {41, 41, 42, 44}; // SETWORD
    case 0x82: return {41, 41, 42, 43}; // BITON
    case 0x83: return {41, 41, 42, 43}; // BITOFF
    case 0x84: return {41, 41, 42, 43}; // BITXOR
    case 0x85: return {41, 41, 42, 43}; // PLUS
    case 0x86: return {41, 41, 42, 44}; // PLUS2
    case 0x87: return {41, 41, 42, 43}; // MINUS
    case 0x88: return {41, 41, 42, 44}; // MINUS2
    case 0x89: return {41, 41, 42, 43}; // MUL
    case 0x8A: return {41, 41, 42, 44}; // MUL2
    case 0x8B: return {41, 41, 42, 43}; // DIV
    case 0x8C: return {41, 41, 42, 44}; // DIV2
    case 0x8D: return {41, 41, 42, 43}; // MOD
    case 0x8E: return {41, 41, 42, 44}; // MOD2
    case 0x8F: return {41, 41, 42, 43}; // AND
    case 0x90: return {41, 41, 42, 44}; // AND2
    case 0x91: return {41, 41, 42, 43}; // OR
    case 0x92: return {41, 41, 42, 44}; // OR2
    case 0x93: return {41, 41, 42, 43}; // XOR
    case 0x94: return {41, 41, 42, 44}; // XOR2
    case 0x95: return {41, 41, 42}; // INC
    case 0x96: return {41, 41, 42}; // INC2
    case 0x97: return {41, 41, 42}; // DEC
    case 0x98: return {41, 41, 42}; // DEC2
    case 0x99: return {41, 41, 42}; // RANDOM
    case 0x9A: return {41, 41, 42, 43}; // LBYTE
    case 0x9B: return {41, 41, 42, 44}; // HBYTE
    case 0x9C: return {41, 41, 41, 41, 42, 43, 43}; // 2BYTE
    case 0xA0: return {5}; // PC
    case 0xA1: return {43}; // CHAR
    case 0xA2: return {17, 33}; // DFANM
    case 0xA3: return {17, 33}; // ANIME1
    case 0xA4: return {47}; // VISI
    case 0xA5: return {41, 41, 41, 41, 24, 25, 26, 9}; // XYZI
    case 0xA6: return {41, 41, 41, 41, 24, 25, 9}; // XYI
    case 0xA7: return {41, 41, 41, 41, 24, 25, 26}; // XYZ
    case 0xA8: return {41, 41, 24, 25}; // MOVE
    case 0xA9: return {41, 41, 24, 25}; // CMOVE
    case 0xAA: return {3}; // MOVA
    case 0xAB: return {3, 39, 33}; // TURA
    case 0xAD: return {41, 41, 24, 25}; // FMOVE
    case 0xAE: return {17, 33}; // ANIME2
    case 0xAF: return {17, 33}; // ANIM!1
    case 0xB0: return {17, 43, 43, 33}; // CANIM1
    case 0xB1: return {17, 43, 43, 33}; // CANM!1
    case 0xB2: return {41, 41, 34}; // MSPED
    case 0xB3: return {41, 41, 32}; // DIR
    case 0xB4: return {41, 41, 32, 43, 33, 0}; // TURNGEN
    case 0xB5: return {41, 41, 32, 43, 33, 0}; // TURN
    case 0xB6: return {3}; // DIRA
    case 0xB7: return {41, 41, 3, 42}; // GETDIR
    case 0xB8: return {41, 41, 3, 42, 42}; // GETAXY
    case 0xB9: return {41, 41, 3, 42}; // GETAI
    case 0xBA: return {17, 33}; // ANIM!2
    case 0xBB: return {17, 43, 43, 33}; // CANIM2
    case 0xBC: return {17, 43, 43, 33}; // CANM!2
    case 0xBD: return {41, 41, 34}; // ASPED
    case 0xBF: return {3}; // CC
    case 0xC0: return {41, 41, 41, 41, 24, 25, 9, 44}; // JUMP
    case 0xC1: return {41, 41, 41, 41, 3, 42, 42, 42, 42}; // AXYZI
    case 0xC2: return {41, 41, 41, 41, 24, 25, 26, 9, 43, 17, 32, 33}; // LADER
    case 0xC3: return {41, 41, 41, 41, 43, 24, 25, 26, 34}; // OFST
    case 0xC5: return {41, 41, 43}; // TALKR
    case 0xC6: return {41, 41, 43}; // SLIDR
    case 0xC7: return {47}; // SOLID
    case 0xC8: return {5}; // PRTYP
    case 0xC9: return {5}; // PRTYM
    case 0xCA: return {5, 5, 5}; // PRTYE
    case 0xCB: return {5, 37}; // IFPRTYQ
    case 0xCC: return {5, 37}; // IFMEMBQ
    case 0xCD: return {47, 5}; // MMBud
    case 0xCE: return {5}; // MMBLK
    case 0xCF: return {5}; // MMBUK
    case 0xD0: return {24, 25, 26, 24, 25, 26}; // LINE
    case 0xD1: return {47}; // LINON
    case 0xD2: return {47}; // MPJPO
    case 0xD3: return {41, 41, 41, 41, 41, 41, 24, 25, 26, 24, 25, 26}; // SLINE
    case 0xD4: return {41, 41, 41, 41, 44, 44, 44, 43}; // SIN
    case 0xD5: return {41, 41, 41, 41, 44, 44, 44, 43}; // COS
    case 0xD6: return {41, 41, 44}; // TLKR2
    case 0xD7: return {41, 41, 44}; // SLDR2
    case 0xD8: return {1}; // PMJMP
    case 0xDB: return {47}; // FCFIX
    case 0xDC: return {17, 33, 43}; // CCANM
    case 0xE0: return {41, 41, 11, 12}; // BGON
    case 0xE1: return {41, 41, 11, 12}; // BGOFF
    case 0xE2: return {41, 41, 11}; // BGROL
    case 0xE3: return {41, 41, 11}; // BGROL2
    case 0xE4: return {41, 41, 11}; // BGCLR
    case 0xF0: return {18}; // MUSIC
    case 0xF1: return {41, 41, 19, 43}; // SOUND
    case 0xF3: return {18}; // MUSVT
    case 0xF4: return {18}; // MUSVM
    case 0xF5: return {47}; // MULCK
    case 0xF6: return {18}; // BMUSC
    case 0xF8: return {20}; // PMVIE
    case 0xFA: return {41, 41, 42}; // MVIEF
    case 0xFB: return {47}; // MVCAM
    case 0xFE: return {41, 41, 42}; // CHMST
        // clang-format on
    default:
        return {};
    }
}
