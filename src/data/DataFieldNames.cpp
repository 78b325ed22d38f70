/*
 * Supplies the list that turns a field id into a field name, either from tables compiled into the
 * program or from the bytes of a "maplist" entry. Both routes end in the shared Data::fieldNames,
 * which they replace as a whole, so the last call decides what the rest of the program sees. The
 * raw tables are turned into Qt lists once, on first use, and kept for the life of the process. A
 * position in the list is the field id, so the order of the entries matters as much as their text.
 */
#include "data/Data.h"

#include <QtEndian>

#include <iterator>
#include <utility>

namespace {

// Whether a Latin-1 name holds a character that QString::simplified() treats as white space.
bool needsSimplifying(const char *name, qsizetype length)
{
    // The length is passed in because the name may fill its slot with no terminating zero. An
    // empty name skips the loop and needs no work.
    for (qsizetype i = 0; i < length; ++i) {
        // Where plain char is signed, bytes from 0x80 up would be negative and never equal 0x85 or
        // 0xA0 below, hence the cast.
        const uchar c = uchar(name[i]);
        // The bytes tested are the Latin-1 white space: space, tab to carriage return, next line
        // (0x85) and no-break space (0xA0). A single inner space also answers true, although
        // simplified() would then leave the name as it is; the test only has to catch every name
        // that could change.
        if (c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0)
            return true;
    }
    return false;
}
// Field names by id, as the game's scripts and gateways number the fields.
// clang-format off
const char *const builtInNames[] = {
    "dummy", "wm0", "wm1", "wm2", "wm3", "wm4", "wm5", "wm6", "wm7", "wm8", "wm9", "wm10", "wm11", "wm12",
    "wm13", "wm14", "wm15", "wm16", "wm17", "wm18", "wm19", "wm20", "wm21", "wm22", "wm23", "wm24", "wm25",
    "wm26", "wm27", "wm28", "wm29", "wm30", "wm31", "wm32", "wm33", "wm34", "wm35", "wm36", "wm37", "wm38",
    "wm39", "wm40", "wm41", "wm42", "wm43", "wm44", "wm45", "wm46", "wm47", "wm48", "wm49", "wm50", "wm51",
    "wm52", "wm53", "wm54", "wm55", "wm56", "wm57", "wm58", "wm59", "wm60", "wm61", "wm62", "wm63",
    "startmap", "fship_1", "fship_12", "fship_2", "fship_22", "fship_23", "fship_24", "fship_25", "fship_3",
    "fship_4", "fship_42", "fship_5", "hill", "zz1", "zz2", "zz3", "zz4", "zz5", "zz6", "zz7", "zz8", "sea",
    "sky", "q_1", "q_2", "q_3", "q_4", "q_5", "blackbg1", "blackbg2", "blackbg3", "blackbg4", "blackbg5",
    "blackbg6", "blackbg7", "blackbg8", "blackbg9", "blackbga", "blackbgb", "blackbgc", "blackbgd",
    "blackbge", "blackbgf", "blackbgg", "blackbgh", "blackbgi", "blackbgj", "blackbgk", "whitebg1",
    "whitebg2", "whitebg3", "md1stin", "md1_1", "md1_2", "nrthmk", "nmkin_1", "elevtr1", "nmkin_2", "nmkin_3",
    "nmkin_4", "nmkin_5", "southmk1", "southmk2", "smkin_1", "smkin_2", "smkin_3", "smkin_4", "smkin_5",
    "md8_1", "md8_2", "md8_3", "md8_4", "md8brdg", "cargoin", "tin_1", "tin_2", "tin_3", "tin_4", "rootmap",
    "mds7st1", "mds7st2", "mds7st3", "mds7st32", "mds7_w1", "mds7_w2", "mds7_w3", "mds7", "mds7_im", "7min1",
    "mds7pb_1", "mds7pb_2", "mds7plr1", "mds7plr2", "pillar_1", "pillar_2", "pillar_3", "tunnel_1",
    "tunnel_2", "tunnel_3", "4sbwy_1", "4sbwy_2", "4sbwy_3", "4sbwy_4", "4sbwy_5", "4sbwy_6", "mds5_5",
    "mds5_4", "mds5_3", "mds5_2", "5min1_1", "5min1_2", "mds5_dk", "mds5_1", "mds5_w", "mds5_i", "mds5_m",
    "church", "chrin_1a", "chrin_1b", "chrin_2", "chrin_3a", "chrin_3b", "eals_1", "ealin_1", "ealin_12",
    "ealin_2", "mds6_1", "mds6_2", "mds6_22", "mds6_3", "mrkt2", "mkt_w", "mkt_mens", "mkt_ia", "mktinn",
    "mkt_m", "mkt_s1", "mkt_s2", "mkt_s3", "mktpb", "mrkt1", "colne_1", "colne_2", "colne_3", "colne_4",
    "colne_5", "colne_6", "colne_b1", "colne_b3", "mrkt3", "onna_1", "onna_2", "onna_3", "onna_4", "onna_5",
    "onna_52", "onna_6", "mrkt4", "wcrimb_1", "wcrimb_2", "md0", "roadend", "sinbil_1", "sinbil_2",
    "blinst_1", "blinst_2", "blinst_3", "blinele", "eleout", "blin1", "blin2", "blin2_i", "blin3_1", "blin59",
    "blin60_1", "blin60_2", "blin61", "blin62_1", "blin62_2", "blin62_3", "blin63_1", "blin63_t", "blin64",
    "blin65_1", "blin65_2", "blin66_1", "blin66_2", "blin66_3", "blin66_4", "blin66_5", "blin66_6",
    "blin67_1", "blin671b", "blin67_2", "blin67_3", "blin673b", "blin67_4", "blin68_1", "blin68_2",
    "blin69_1", "blin69_2", "blin70_1", "blin70_2", "blin70_3", "blin70_4", "niv_w", "nvmin1_1", "nvmin1_2",
    "nivinn_1", "nivinn_2", "nivinn_3", "niv_cl", "trackin", "trackin2", "nivgate", "nivgate2", "nivgate3",
    "nivl", "nivl_2", "nivl_3", "nivl_4", "niv_ti1", "niv_ti2", "niv_ti3", "niv_ti4", "nivl_b1", "nivl_b12",
    "nivl_b2", "nivl_b22", "nivl_e1", "nivl_e2", "nivl_e3", "sinin1_1", "sinin1_2", "sinin2_1", "sinin2_2",
    "sinin3", "sininb1", "sininb2", "sininb31", "sininb32", "sininb33", "sininb41", "sininb42", "sininb51",
    "sininb52", "mtnvl2", "mtnvl3", "mtnvl4", "mtnvl5", "mtnvl6", "mtnvl6b", "nvdun1", "nvdun2", "nvdun3",
    "nvdun31", "nvdun4", "nvmkin1", "nvmkin21", "nvmkin22", "nvmkin23", "nvmkin31", "nvmkin32", "elm_wa",
    "elm_i", "elmpb", "elminn_1", "elminn_2", "elmin1_1", "elmin1_2", "elm", "elmin2_1", "elmin2_2",
    "elmin3_1", "elmin3_2", "elmtow", "elmin4_1", "elmin4_2", "farm", "frmin", "frcyo", "trap", "fr_e",
    "sichi", "psdun_1", "psdun_2", "psdun_3", "psdun_4", "condor1", "condor2", "convil_1", "convil_2",
    "convil_3", "convil_4", "junon", "junonr1", "junonr2", "junonr3", "junonr4", "jun_wa", "jun_i1", "jun_m",
    "junmin1", "junmin2", "junmin3", "junonl1", "junonl2", "junonl3", "jun_w", "jun_a", "jun_i2", "juninn",
    "junpb_1", "junpb_2", "junpb_3", "junmin4", "junmin5", "jundoc1a", "jundoc1b", "junair", "junair2",
    "junin1", "junin1a", "junele1", "junin2", "junin3", "junele2", "junin4", "junin5", "junin6", "junin7",
    "junbin1", "junbin12", "junbin21", "junbin22", "junbin3", "junbin4", "junbin5", "junmon", "junsbd1",
    "subin_1a", "subin_1b", "subin_2a", "subin_2b", "subin_3", "subin_4", "junone2", "junone3", "junone4",
    "junone5", "junone6", "junone7", "spgate", "spipe_1", "spipe_2", "semkin_1", "semkin_2", "semkin_8",
    "semkin_3", "semkin_4", "semkin_5", "semkin_6", "semkin_7", "ujunon1", "ujunon2", "ujunon3", "prisila",
    "ujun_w", "jumin", "ujunon4", "ujunon5", "ship_1", "ship_2", "shpin_22", "shpin_2", "shpin_3", "del1",
    "del12", "del2", "delinn", "delpb", "delmin1", "delmin12", "delmin2", "del3", "ncorel", "ncorel2",
    "ncorel3", "ncoin1", "ncoin2", "ncoin3", "ncoinn", "ropest", "mtcrl_0", "mtcrl_1", "mtcrl_2", "mtcrl_3",
    "mtcrl_4", "mtcrl_5", "mtcrl_6", "mtcrl_7", "mtcrl_8", "mtcrl_9", "corel1", "corel2", "corel3", "jail1",
    "jailin1", "jail2", "jailpb", "jailin2", "jailin3", "jailin4", "jail3", "jail4", "dyne", "desert1",
    "desert2", "corelin", "astage_a", "astage_b", "jet", "jetin1", "bigwheel", "bwhlin", "bwhlin2", "ghotel",
    "ghotin_1", "ghotin_4", "ghotin_2", "ghotin_3", "gldst", "gldgate", "gldinfo", "coloss", "coloin1",
    "coloin2", "clsin2_1", "clsin2_2", "clsin2_3", "games", "games_1", "games_2", "mogu_1", "chorace",
    "chorace2", "crcin_1", "crcin_2", "gldelev", "gonjun1", "gonjun2", "gnmkf", "gnmk", "gongaga", "gon_wa1",
    "gon_wa2", "gon_i", "gninn", "gomin", "goson", "cos_btm", "cos_btm2", "cosmo", "cosmo2", "cosin1",
    "cosin1_1", "cosin2", "cosin3", "cosin4", "cosin5", "cosmin2", "cosmin3", "cosmin4", "cosmin6", "cosmin7",
    "cos_top", "bugin1a", "bugin1b", "bugin1c", "bugin2", "bugin3", "gidun_1", "gidun_2", "gidun_4",
    "gidun_3", "seto1", "rckt2", "rckt3", "rkt_w", "rkt_i", "rktinn1", "rktinn2", "rckt", "rktsid", "rktmin1",
    "rktmin2", "rcktbas1", "rcktbas2", "rcktin1", "rcktin2", "rcktin3", "rcktin4", "rcktin5", "rcktin6",
    "rcktin7", "rcktin8", "pass", "yougan", "yougan2", "yougan3", "uta_wa", "uta_im", "utmin1", "utmin2",
    "uutai1", "utapb", "yufy1", "yufy2", "hideway1", "hideway2", "hideway3", "5tower", "uutai2", "uttmpin1",
    "uttmpin2", "uttmpin3", "uttmpin4", "datiao_1", "datiao_2", "datiao_3", "datiao_4", "datiao_5",
    "datiao_6", "datiao_7", "datiao_8", "jtempl", "jtemplb", "jtmpin1", "jtmpin2", "kuro_1", "kuro_2",
    "kuro_3", "kuro_4", "kuro_5", "kuro_6", "kuro_7", "kuro_8", "kuro_82", "kuro_9", "kuro_10", "kuro_11",
    "kuro_12", "bonevil", "slfrst_1", "slfrst_2", "anfrst_1", "anfrst_2", "anfrst_3", "anfrst_4", "anfrst_5",
    "sango1", "sango2", "sango3", "sandun_1", "sandun_2", "lost1", "losin1", "losin2", "losin3", "lost2",
    "lost3", "losinn", "loslake1", "loslake2", "loslake3", "blue_1", "blue_2", "white1", "white2", "hekiga",
    "whitein", "ancnt1", "ancnt2", "ancnt3", "ancnt4", "snw_w", "sninn_1", "sninn_2", "sninn_b1", "snow",
    "snmin1", "snmin2", "snmayor", "hyou1", "hyou2", "hyou3", "icedun_1", "icedun_2", "hyou4", "hyou5_1",
    "hyou5_2", "hyou5_3", "hyou5_4", "hyou6", "hyoumap", "move_s", "move_i", "move_f", "move_r", "move_u",
    "move_d", "hyou7", "hyou8_1", "hyou8_2", "hyou9", "hyou10", "hyou11", "hyou12", "hyou13_1", "hyou13_2",
    "hyou14", "gaiafoot", "holu_1", "holu_2", "gaia_1", "gaiin_1", "gaiin_2", "gaia_2", "gaiin_3", "gaia_31",
    "gaia_32", "gaiin_4", "gaiin_5", "gaiin_6", "gaiin_7", "crater_1", "crater_2", "trnad_1", "trnad_2",
    "trnad_3", "trnad_4", "trnad_51", "trnad_52", "trnad_53", "woa_1", "woa_2", "woa_3", "itown1a", "itown12",
    "itown1b", "itown2", "ithill", "itown_w", "itown_i", "itown_m", "ithos", "itmin1", "itmin2", "life",
    "life2", "zmind1", "zmind2", "zmind3", "zcoal_1", "zcoal_2", "zcoal_3", "md8_5", "md8_6", "md8_b1",
    "md8_b2", "4sbwy_22", "tunnel_4", "tunnel_5", "md8brdg2", "md8_32", "canon_1", "canon_2", "md_e1",
    "xmvtes", "las0_1", "las0_2", "las0_3", "las0_4", "las0_5", "las0_6", "las0_7", "las0_8", "las1_1",
    "las1_2", "las1_3", "las1_4", "las2_1", "las2_2", "las2_3", "las2_4", "las3_1", "las3_2", "las3_3",
    "las4_0", "las4_1", "las4_2", "las4_3", "las4_4", "lastmap", "fallp", "m_endo", "hill2", "bonevil2",
    "junone22", "rckt32", "jtemplc", "fship_26", "las4_42", "tunnel_6", "md8_52", "sininb34", "mds7st33",
    "midgal", "sininb35", "nivgate4", "sininb36", "ztruck",
};
// clang-format on

// The names the PC release gives to the fields that the PlayStation release names otherwise.
const struct
{
    // Position in the built-in list that the name replaces. It has to stay below the length of
    // that list, because fillFieldNames() indexes with it unchecked; the highest here is 735.
    int id;
    // Takes the place of the built-in name: id 88 turns from "q_1" into "qa", id 153 from "7min1"
    // into "min71".
    const char *name;
} pcReplacements[] = {
    {88, "qa"},       {89, "qb"},       {90, "qc"},       {91, "qd"},        {92, "qe"},       {153, "min71"},
    {164, "sbwy4_1"}, {165, "sbwy4_2"}, {166, "sbwy4_3"}, {167, "sbwy4_4"},  {168, "sbwy4_5"}, {169, "sbwy4_6"},
    {174, "min51_1"}, {175, "min51_2"}, {586, "tower5"},  {735, "sbwy4_22"},
};

// Bytes taken by each name in a maplist, whatever its real length; shorter names end at a zero
// byte.
constexpr qsizetype maplistNameSize = 32;
} // namespace

// Callers share one list and get it by const reference, so they must copy it before changing
// anything. fillFieldNames() relies on it staying as built.
const QStringList &Data::builtInFieldNames()
{
    // The lambda runs on the first call only, and C++ makes that initialisation safe when several
    // threads arrive together.
    static const QStringList names = [] {
        QStringList list;
        // The size comes from the array itself, so adding a name needs no count to be updated. A
        // name inserted anywhere but at the end would shift the id of all those after it.
        list.reserve(int(std::size(builtInNames)));
        for (const char *name : builtInNames)
            list.append(QString::fromLatin1(name));
        return list;
    }();
    return names;
}

// Built on first use in the same way as the full list. The pairs keep the order of the table, but
// nothing here depends on it, since each one carries its own id.
const QList<QPair<int, QString>> &Data::pcFieldNames()
{
    static const QList<QPair<int, QString>> names = [] {
        QList<QPair<int, QString>> list;
        for (const auto &entry : pcReplacements)
            list.append(qMakePair(entry.id, QString::fromLatin1(entry.name)));
        return list;
    }();
    return names;
}

// Expected layout: a 16-bit little-endian count, then that many slots of 32 bytes. All checks come
// before the first change to fieldNames, so rejected data leaves the previous names in place.
void Data::openMaplist(const QByteArray &maplist)
{
    const qint64 size = maplist.size();
    // The count takes two bytes; with fewer, reading it would run past the data.
    if (size <= 1)
        return;
    const qint64 count = qFromLittleEndian<quint16>(maplist.constData());
    // The size must match exactly, with neither missing nor trailing bytes: 787 names need 2 + 32
    // * 787 = 25186 bytes. This is also what keeps the reads in the loop inside the array. A count
    // of 0 with a size of 2 passes and leaves fieldNames empty.
    if (2 + maplistNameSize * count != size)
        return;

    fieldNames.clear();
    // The count is at most 65535, so the narrowing to int loses nothing.
    fieldNames.reserve(int(count));
    for (qint64 i = 0; i < count; ++i) {
        // Slot i starts behind the count: slot 0 at byte 2, slot 1 at byte 34.
        const char *name = maplist.constData() + 2 + maplistNameSize * i;
        // The search for the zero stops at the slot's end, so a name using all 32 bytes does not
        // run on into the next slot or past the last one.
        const qsizetype length = qstrnlen(name, maplistNameSize);
        QString text = QString::fromLatin1(name, length);
        // Most names hold no white space: simplifying them would only scan them again.
        if (needsSimplifying(name, length))
            text = std::move(text).simplified();
        // Empty names are appended too: skipping one would move the names after it to wrong ids.
        fieldNames.append(std::move(text));
    }
}

void Data::fillFieldNames(bool pcNames)
{
    // The assignment shares the data of the built-in list. The first write below detaches
    // fieldNames, so the PC names never reach the built-in list, and a later call without them
    // gets the original names back.
    fieldNames = builtInFieldNames();
    if (pcNames) {
        // Names are overwritten in place, so the length of the list and the other ids stay the
        // same.
        for (const auto &entry : pcFieldNames())
            fieldNames[entry.first] = entry.second;
    }
}
