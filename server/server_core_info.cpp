// Anchor source of the server core library; the layers add theirs.
namespace retorno_server {}
