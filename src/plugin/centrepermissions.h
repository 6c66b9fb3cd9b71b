#pragma once
// The operations a distribution centre allows, as the host leaves them in "seg07.data": one row
// per centre, one column per permission, granted exactly when the value is the text "SIM".
// The file is read anew at every check, so a change by the host (or a switch of centre by the
// user) counts from the next check on. A missing file or row refuses; a file without the
// permission's column or a damaged file throws the dataset layer's error (naming the column).

#include <QString>

namespace varnelo::plugin {

// Permission columns of "seg07.data".
namespace permission {
inline constexpr char16_t ExcluirPedido[] = u"excluir_pedido";
inline constexpr char16_t AlteraPedidoOriginal[] = u"altera_pedido_original";
inline constexpr char16_t MarcaFalta[] = u"marca_falta";
inline constexpr char16_t TrocaCliente[] = u"troca_cliente";
inline constexpr char16_t TrocarPrazos[] = u"trocar_prazos";
inline constexpr char16_t ImpressaoPedidoLivre[] = u"impressao_pedido_livre";
inline constexpr char16_t ExcluirBoleto[] = u"excluir_boleto";
inline constexpr char16_t BaixarBoleto[] = u"baixar_boleto";
} // namespace permission

// True when the row of `centre` (matched on the column "nome", or on `keyColumn`, for example
// "CD" for the boleto window) holds exactly "SIM" in the column `permissionName`.
bool CentreAllows(const QString& centre, const QString& permissionName,
                  const QString& keyColumn = QStringLiteral("nome"));

} // namespace varnelo::plugin
