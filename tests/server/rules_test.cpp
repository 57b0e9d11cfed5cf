// The checks of a staged boleto and the small texts the methods read (list texts,
// occurrence lists, codes, amounts), without a database.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "server/methods/bank_occurrences.h"
#include "server/methods/boleto_match.h"
#include "server/methods/list_text.h"
#include "server/methods/method_failure.h"
#include "server/methods/money.h"
#include "server/methods/short_text.h"
#include "server/methods/validation_rules.h"

namespace retorno_server::methods {
namespace {

// One row of the table below: change receives the matching line, boleto and context by reference
// and spoils what the case is about, so keys lists what that one change brings.
struct RuleCase {
    const char* name;
    std::function<void(StagedBoleto&, Boleto&, RuleContext&)> change;
    std::vector<std::string> keys;  // expected findings, in order
};

// Together with OpenBoleto and Company01 this is the baseline that CheckBoleto accepts without
// findings. The three must stay in agreement: number 0000000013, value 11781, agency 1341 and the
// account behind 013 each appear in more than one of them, and changing one alone would add
// findings to unrelated cases.
StagedBoleto SettlingLine() {
    StagedBoleto s;
    s.line = "0000000002";
    s.number = "0000000013";
    s.situation = "90";
    s.nominal = s.paid = 11781;
    s.paymentDate = "2025-02-20";
    s.agency = "1341";
    // Without its leading zeros this is 341000, which matches 0003410001 of Company01 as the same
    // number lacking its last digit.
    s.account = "000341000";  // without its check digit
    return s;
}

Boleto OpenBoleto() {
    Boleto b;
    b.branch = "0001";
    b.number = "0000000013";
    b.company = "01";
    b.value = 11781;
    b.account = "013";
    b.settlementType = "01";
    b.sentWithRemittance = true;
    return b;
}

RuleContext Company01() {
    RuleContext c;
    c.company = "01";
    c.bank = "341";
    // Filled by position, and the members set are all texts, so a swapped pair would still
    // compile. The tests tie 0001 to the surcharge, 02 to the discounted settlement, 0003 and 0005
    // to the discounted amounts and 0004 to the notary fee.
    c.parameters = {"0001", "0002", "02", "0003", "0005", "0004"};
    // The two accounts differ in their last digit and their kind, so a case can name the second
    // one exactly and still expect a refusal.
    c.accounts = {{"013", "341", "13410", "0003410001", "Circulante"},
                  {"099", "341", "13410", "0003410002", "Aplicação"}};
    return c;
}

// Drops the values but keeps order and repetitions, so the table also fails when a finding comes
// twice or in another place.
std::vector<std::string> Keys(const std::vector<Finding>& findings) {
    std::vector<std::string> keys;
    for (const Finding& f : findings) keys.push_back(f.key);
    return keys;
}

TEST(ValidationRules, EachProblemOfAStagedBoletoIsOneFinding) {
    const std::vector<RuleCase> cases = {
        {"accepted", [](auto&, auto&, auto&) {}, {}},
        {"account told without agency", [](auto& s, auto&, auto&) { s.agency.clear(); }, {}},
        {"other company", [](auto&, auto& b, auto&) { b.company = "02"; }, {"EMPRESA_DIF"}},
        {"settled", [](auto&, auto& b, auto&) { b.settled = true; }, {"BOL_BAIXADO"}},
        {"no account", [](auto&, auto& b, auto&) { b.account.clear(); }, {"BOLETO_CC"}},
        {"in no remittance, whatever the line says",
         [](auto& s, auto& b, auto&) {
             // Situation 20 switches off the settlement's rules, as the last case shows, yet this
             // finding must still appear, and alone.
             b.sentWithRemittance = false;
             s.situation = "20";
         },
         {"Bol_sem_Rem"}},
        {"file account of no account",
         [](auto& s, auto&, auto&) { s.account = "777"; },
         {"CONTA_DIF"}},
        {"file account of another boleto account",
         [](auto&, auto& b, auto&) { b.account = "014"; },
         {"CONTA_DIF"}},
        {"only circulating accounts count",
         [](auto& s, auto&, auto&) { s.account = "0003410002"; },
         {"CONTA_DIF"}},
        {"ambiguous account",
         [](auto&, auto&, auto& c) {
             // The file's 000341000 now fits two circulating accounts: 341000 exactly, and
             // 0003410001 with its extra digit. Neither is preferred; the line is refused.
             c.accounts.push_back({"015", "341", "1341", "341000", "Circulante"});
         },
         {"CONTA_DUPL"}},
        {"nominal differs",
         [](auto& s, auto&, auto&) { s.nominal = s.paid = 123456; },
         {"VRTITU_DIF_BOLET", "VrBolDifVrBx"}},
        {"paid differs", [](auto& s, auto&, auto&) { s.paid -= 1; }, {"VrBolDifVrBx"}},
        {"paid covers surcharge and discount",
         [](auto& s, auto&, auto&) {
             // The expected payment is value plus surcharge minus discount: 11781 + 500 - 200 =
             // 12081, which is the paid amount raised by 300.
             s.surcharge = 500;
             s.discount = 200;
             s.paid += 300;
         },
         {}},
        {"no payment date", [](auto& s, auto&, auto&) { s.paymentDate.clear(); }, {"DT_INV"}},
        {"no settlement type",
         [](auto&, auto& b, auto&) { b.settlementType.clear(); },
         {"Tp_Bx_Cad"}},
        {"discounted without its settlement type",
         [](auto&, auto& b, auto& c) {
             // The boleto keeps its own settlement type 01, so the finding shows that a discounted
             // boleto does not fall back on it.
             b.discounted = true;
             c.parameters.discountedSettlement.clear();
         },
         {"TpBx_Inf"}},
        {"discounted amounts on an ordinary boleto",
         [](auto& s, auto&, auto&) {
             // The whole payment moves from paid to the discounted amounts. Only the kind of
             // boleto is reported; the zero in paid adds no difference finding.
             s.discountedAdjustment = s.paid;
             s.discountedDebit = s.paid;
             s.paid = 0;
         },
         {"Bol_sem_Desc"}},
        {"discounted without its adjustment types",
         [](auto& s, auto& b, auto& c) {
             // With paid at zero and both discounted amounts at 11781 the totals are accepted,
             // which leaves just the two missing types, the adjustment's before the debit's.
             b.discounted = true;
             s.discountedAdjustment = s.discountedDebit = s.paid;
             s.paid = 0;
             c.parameters.discountedDiscountType.clear();
             c.parameters.discountedDebitType.clear();
         },
         {"AjDescDup_Inf", "TpDb_Inf"}},
        {"surcharge without its type",
         [](auto& s, auto&, auto& c) {
             // Paid rises with the surcharge so that the amounts still agree and the missing type
             // is the single problem.
             s.surcharge = 100;
             s.paid += 100;
             c.parameters.surchargeType.clear();
         },
         {"AJUSTE_NINF"}},
        {"discount type already on the boleto, twice needed once said",
         [](auto& s, auto& b, auto&) {
             // Surcharge and discount cancel out, so paid may stay at 11781. Both needed types are
             // already on the boleto, but the finding is given once, not once per type.
             s.discount = 100;
             s.surcharge = 100;
             b.adjustmentTypes = {"0001", "0002"};
         },
         {"AJUSTE_CAD"}},
        {"notary fee without its type",
         [](auto& s, auto&, auto& c) {
             // Paid is left alone and no difference is reported, so the notary fee takes no part
             // in the comparison of paid with the boleto's value.
             s.notaryFee = 350;
             c.parameters.notaryFeeType.clear();
         },
         {"TpAjTxCart_Inf"}},
        {"a line that does not settle is not held to the settlement's rules",
         [](auto& s, auto& b, auto&) {
             s.situation = "20";
             s.paid = 0;
             s.paymentDate.clear();
             b.settlementType.clear();
         },
         {}},
    };
    for (const RuleCase& c : cases) {
        // Built anew for each case, since change alters them and a leftover would leak into the
        // next row.
        StagedBoleto staged = SettlingLine();
        Boleto boleto = OpenBoleto();
        RuleContext context = Company01();
        c.change(staged, boleto, context);
        EXPECT_EQ(Keys(CheckBoleto(staged, &boleto, context)), c.keys) << c.name;
    }
    // A null boleto is a permitted argument and ends in this one finding, without the checks that
    // would need its fields.
    EXPECT_EQ(Keys(CheckBoleto(SettlingLine(), nullptr, Company01())),
              std::vector<std::string>{"BOLETO_EMPTY"});
}

TEST(ValidationRules, FindingsCarryTheValuesOfTheirTexts) {
    StagedBoleto staged = SettlingLine();
    staged.nominal = 123456;
    staged.account = "999";
    staged.bank = "341";
    Boleto boleto = OpenBoleto();
    const std::vector<Finding> findings = CheckBoleto(staged, &boleto, Company01());
    // Stops the test here if findings are lacking, because the lines below index the vector.
    ASSERT_GE(findings.size(), 2u);
    EXPECT_EQ(findings[0], (Finding{"CONTA_DIF", {"341", "1341", "999"}}));
    EXPECT_EQ(findings[1], (Finding{"VRTITU_DIF_BOLET", {"1.234,56", "117,81"}}));
}

TEST(ValidationRules, ANegativeAmountIsAFindingWhetherTheLineSettlesOrNot) {
    struct AmountCase {
        const char* field;
        // A pointer to member lets one loop body set each amount in turn, while field holds the
        // name the finding must show for it.
        Cents StagedBoleto::*amount;
    };
    const AmountCase cases[] = {{"VRNOMINAL", &StagedBoleto::nominal},
                                {"VRPAGO", &StagedBoleto::paid},
                                {"VRDESCONTO", &StagedBoleto::discount},
                                {"VRACRESCIMO", &StagedBoleto::surcharge},
                                {"VRTXCART", &StagedBoleto::notaryFee},
                                {"VRAJDESCDUPL", &StagedBoleto::discountedAdjustment},
                                {"VRDBDUPLICATA", &StagedBoleto::discountedDebit}};
    for (const AmountCase& c : cases) {
        for (const char* situation : {"90", "20"}) {
            StagedBoleto staged = SettlingLine();
            staged.situation = situation;
            // Member access binds tighter than the pointer-to-member operator, so this reads as
            // staged.*(c.amount). One cent below zero is the smallest violation and prints as
            // -0,01.
            staged.*c.amount = -1;
            Boleto boleto = OpenBoleto();
            const std::vector<Finding> findings = CheckBoleto(staged, &boleto, Company01());
            EXPECT_NE(std::find(findings.begin(), findings.end(),
                                Finding{"VRNEG_INV", {"-0,01", c.field}}),
                      findings.end())
                << c.field << " in a line of situation " << situation;
        }
    }
    // Amounts below zero that cancel each other out still refuse the line, each one named.
    StagedBoleto staged = SettlingLine();
    // Minus 1000 on both sides leaves value plus surcharge minus discount at 11781, so a check of
    // the total alone would let the line pass.
    staged.surcharge = staged.discount = -1000;
    staged.notaryFee = -300;
    staged.nominal = -500;
    Boleto boleto = OpenBoleto();
    // The whole list is compared: nominal, discount, surcharge, notary fee, in that order. The
    // nominal of -500 also differs from 11781, but is reported only as negative.
    EXPECT_EQ(CheckBoleto(staged, &boleto, Company01()),
              (std::vector<Finding>{{"VRNEG_INV", {"-5,00", "VRNOMINAL"}},
                                    {"VRNEG_INV", {"-10,00", "VRDESCONTO"}},
                                    {"VRNEG_INV", {"-10,00", "VRACRESCIMO"}},
                                    {"VRNEG_INV", {"-3,00", "VRTXCART"}}}));
}

TEST(ValidationRules, SettlementOfADiscountedBoletoUsesTheDiscountedParameters) {
    StagedBoleto s = SettlingLine();
    s.surcharge = 100;
    s.notaryFee = 250;
    s.discountedAdjustment = s.nominal + 100;
    s.discountedDebit = s.nominal + 100;
    Parameters p = Company01().parameters;
    Boleto b = OpenBoleto();
    b.discounted = true;
    EXPECT_EQ(SettlementTypeOf(b, p), "02");
    b.discounted = false;
    EXPECT_EQ(SettlementTypeOf(b, p), "01");
    // The discount is not set and produces no entry, hence four adjustments: surcharge, notary
    // fee, discounted adjustment and discounted debit.
    const std::vector<Adjustment> adjustments = AdjustmentsOf(s, p);
    ASSERT_EQ(adjustments.size(), 4u);
    EXPECT_EQ(adjustments[0].type, "0001");
    EXPECT_EQ(adjustments[0].amount, 100);
    EXPECT_EQ(adjustments[1].type, "0004");
    EXPECT_EQ(adjustments[1].amount, 250);
    EXPECT_EQ(adjustments[2].type, "0003");
    EXPECT_EQ(adjustments[3].type, "0005");
    // Two amounts of one type make one adjustment.
    p.notaryFeeType = p.surchargeType;
    // With both types now 0001, the surcharge's 100 and the fee's 250 merge into the first entry.
    EXPECT_EQ(AdjustmentsOf(s, p)[0].amount, 350);
}

TEST(BankNumbers, AgencyAndAccountMatchAcrossZerosAndACheckDigit) {
    EXPECT_TRUE(SameBankNumber("01341", "1341"));
    EXPECT_TRUE(SameBankNumber("1341", "13410"));
    // Leading zeros and the hyphen do not count: both sides come down to 3410001.
    EXPECT_TRUE(SameBankNumber("0003410001", "341000-1"));
    EXPECT_FALSE(SameBankNumber("1342", "13410"));
    EXPECT_FALSE(SameBankNumber("134", "13410"));  // two digits short is another number
    // An empty number matches nothing here, although CheckBoleto accepts a line with an empty
    // agency; that leniency is not this comparison's.
    EXPECT_FALSE(SameBankNumber("", "13410"));
}

TEST(ListTexts, KeysAreTheListPickersAndTheirNumberIsBounded) {
    using V = std::vector<std::string>;
    EXPECT_EQ(ListKeys(""), V{});
    EXPECT_EQ(ListKeys("DEMO"), V{"DEMO"});
    // Empty pieces are skipped, so a doubled separator yields no blank key.
    EXPECT_EQ(ListKeys("01;02;;03"), (V{"01", "02", "03"}));
    // Whatever it holds, a key is only a value.
    EXPECT_EQ(ListKeys("x') OR ('1'='1"), (V{"x') OR ('1'='1"}));
    std::string many;
    // The loop includes kMaxListKeys itself and so writes one key more than the limit; a limit of
    // 3 would give 0;1;2;3; with four keys.
    for (std::size_t i = 0; i <= kMaxListKeys; ++i) many += std::to_string(i) + ";";
    EXPECT_THROW(ListKeys(many), MethodFailure);
}

TEST(BankOccurrences, EntriesAreDescribedFromTheBanksTexts) {
    OccurrenceBook book;
    book.AddOccurrence("03", "Entrada rejeitada");
    // The empty occurrence makes this reason usable under different occurrences, while the next
    // one is tied to occurrence 06.
    book.AddReason("", "08", "Nosso número inválido");
    book.AddReason("06", "01", "Liquidação por saldo");
    Catalogue catalogue;
    catalogue.Add("OCOR_NCAD", "Ocorrência %s não cadastrada para o banco %s.");

    EXPECT_EQ(SplitOccurrences("0308  |0399  |", "6"), (std::vector<std::string>{"0308", "0399"}));
    // Padding is trimmed, and an entry of blanks disappears instead of becoming an empty text.
    EXPECT_EQ(SplitOccurrences(" 5|08|  |", "2"), (std::vector<std::string>{"5", "08"}));
    EXPECT_EQ(SplitOccurrences("", "2"), std::vector<std::string>{});

    auto text = [&](const std::string& entry, const std::string& movement = "") {
        return DescribeOccurrence(entry, movement, "341", book, catalogue).text;
    };
    // The entry is read as occurrence 03 followed by reason 08, and the two texts are joined by a
    // dash.
    EXPECT_EQ(text("0308"), "Entrada rejeitada - Nosso número inválido");
    EXPECT_EQ(text("08"), "Nosso número inválido");
    EXPECT_EQ(text("01", "06"), "Liquidação por saldo");  // a reason of its occurrence
    // Occurrence 03 is known but reason 99 is not, so the entire entry is reported as unregistered
    // rather than half described.
    EXPECT_EQ(text("0399"), "Ocorrência 0399 não cadastrada para o banco 341.");
    EXPECT_EQ(DescribeOccurrence("0308", "", "341", book, catalogue).code, "0308");
}

TEST(Codes, DigitCodesAreCompletedWithZerosToTheirWidth) {
    EXPECT_EQ(NormalizeCode("13", 10), "0000000013");
    EXPECT_EQ(NormalizeCode(" 1 ", 4), "0001");
    // Surplus leading zeros are removed too: twelve digits come back as ten.
    EXPECT_EQ(NormalizeCode("000000000013", 10), "0000000013");
    EXPECT_EQ(NormalizeCode("AB-1", 10), "AB-1");
    // Blanks stay an absent code; padding them to 00 would invent one.
    EXPECT_EQ(NormalizeCode("   ", 2), "");
}

TEST(Money, AmountsBecomeCentsAndTheClientsText) {
    EXPECT_EQ(ToCents(117.81), 11781);
    // The nearest double to 1.005 lies slightly below it, and times 100 gives about
    // 100.49999999999999, which plain rounding would turn into 100.
    EXPECT_EQ(ToCents(1.005), 101);
    EXPECT_EQ(ToCents(0.1 + 0.2), 30);
    EXPECT_EQ(ToCents(-2.5), -250);
    // This would be 1e22 cents, beyond a 64-bit integer, so the conversion must throw instead of
    // overflowing.
    EXPECT_THROW(ToCents(1e20), BadArgument);
    EXPECT_EQ(FormatCents(123456789), "1.234.567,89");
    EXPECT_EQ(FormatCents(5), "0,05");
    EXPECT_EQ(FormatCents(-100000), "-1.000,00");
}

// A staged record's texts: up to 15 bytes in place, longer ones on the heap; either way
// they copy, move and take their own text like strings.
TEST(StagedTexts, KeepTheirTextInPlaceOrOnTheHeap) {
    // The lengths surround the limit: 15 is the last that fits in place, 16 the first on the heap.
    for (const std::string& text :
         {std::string(), std::string("90"), std::string(14, 'a'), std::string(15, 'b'),
          std::string(16, 'c'), std::string(300, 'd')}) {
        SCOPED_TRACE(text.size());
        ShortText t(text);
        EXPECT_EQ(t, text);
        EXPECT_EQ(t.size(), text.size());
        EXPECT_EQ(t.empty(), text.empty());
        ShortText copy = t;
        ShortText moved = std::move(copy);
        EXPECT_EQ(moved, text);
        // Stricter than std::string, whose moved-from content is unspecified.
        EXPECT_TRUE(copy.empty());
        copy = moved;
        // The source points into the target's own storage. At 16 bytes the remaining 8 go from the
        // heap into the object, so the old block must outlive the copying.
        copy = copy.view().substr(text.size() / 2);  // its own text, shortened
        EXPECT_EQ(copy, text.substr(text.size() / 2));
        // Moving onto itself must keep the text; releasing the target first would lose it.
        moved = std::move(moved);
        EXPECT_EQ(moved, text);
        EXPECT_EQ(std::string(moved) + "!", text + "!");
        moved.clear();
        EXPECT_TRUE(moved.empty());
    }
    EXPECT_LT(ShortText("0001"), ShortText("0002"));
}

}  // namespace
}  // namespace retorno_server::methods
