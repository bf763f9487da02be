// The print window's client: documents printed to black-redacted PDF by the print window.
export {
  tilSvartPdf,
  lagUtskriftsklient,
  FRIST,
  type SvartPdf,
  type Utskriftsbro,
  type Utskriftsjobb,
  type Utskriftssvar,
} from './klient';
export { UTSKRIFTTEKST } from './tekster';
