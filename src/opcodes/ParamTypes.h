#pragma once

// The kinds of opcode parameters the opcode editor shows as typed rows: each code has a bit width,
// a signedness and a label. Code 0 is a byte with no named meaning; codes outside 0 to 47 read as
// such a byte too, labelled "???". Labels are source texts of the context "ScriptEditor".
class ParamTypes
{
public:
    ParamTypes() = delete;

    // The codes that have an editor of their own or a meaning the codec relies on.
    enum Code {
        Byte = 0,
        Screen = 1,
        Group = 3,
        Script = 4,
        Character = 5,
        Polygon = 9,
        Text = 14,
        Item = 15,
        Materia = 16,
        Animation = 17,
        Movie = 20,
        Operator = 21,
        Keys = 22,
        Colour = 23,
        CoordX = 24,
        Priority = 35,
        Bank = 41,
        Flag = 46,
        Boolean = 47,
    };
    static constexpr int Count = 48;

    // Width in bits: 1 to 24 for the codes 1 to 46, 8 for every other code.
    static int size(int code);
    static bool isSigned(int code);
    // The untranslated label; "???" outside 1 to 47.
    static const char *label(int code);
    // The value range of the code's width and signedness.
    static int minimum(int code);
    static int maximum(int code);
};
