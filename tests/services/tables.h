// Small tables shaped like the import form's staging and error tables.
#pragma once

#include "services/data/dataset.h"

namespace svc::testing {

// Staging fields that exercise every type: fixed-width line number, texts, amounts,
// dates.
inline void DefineStaging(TClientDataSet& ds) {
    ds.AddField("CDLINHA", FieldType::FixedString, 10, "Linha");
    ds.AddField("DTPAGAMENTO", FieldType::DateTime, 0, "Dt. Pagamento");
    ds.AddField("VRPAGO", FieldType::Float, 0, "Valor Pago").DisplayFormat = "#,##0.00";
    ds.AddField("NOSSONUMERO", FieldType::String, 20, "Nosso Número");
    ds.AddField("IDSITUCNABR", FieldType::String, 2, "Situação");
    ds.AddField("OCORRENCIA", FieldType::String, 100);
    ds.AddField("BOLETO", FieldType::String, 10);
    ds.AddField("SITUACAO", FieldType::String, 2);
    ds.AddField("DTOCORRENCIA", FieldType::Date);
    ds.AddField("NMRAZSOCCLIE", FieldType::String, 50, "Razão Social");
}

inline void DefineErrors(TClientDataSet& ds) {
    ds.AddField("CDLINHA", FieldType::String, 10, "Linha");
    ds.AddField("DESCRICAO", FieldType::String, 200, "Observação");
    ds.AddField("CDGERAL", FieldType::String, 1);
}

inline void AddError(TClientDataSet& ds, const char* line, const char* text, const char* general) {
    ds.Append();
    ds.FieldByName("CDLINHA").SetString(line);
    ds.FieldByName("DESCRICAO").SetString(text);
    ds.FieldByName("CDGERAL").SetString(general);
    ds.Post();
}

}  // namespace svc::testing
