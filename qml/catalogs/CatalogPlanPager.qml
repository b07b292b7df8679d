import QtQuick
import Yarnelit

// The pager of the catalog controller's plan: its page and total at the
// controller's page size; a new size reads the plan's first page again.
PageNavigation {
    id: pager

    required property CatalogController controller
    readonly property var plan: controller.plan

    page: plan.page === undefined || plan.page === null ? 1 : Number(plan.page)
    total: plan.total === undefined || plan.total === null ? 0 : Number(plan.total)
    sent: Number(plan.items_sent || 0)
    pageSize: controller.pageSize
    pages: Math.max(1, Math.ceil(total / controller.pageSize))
    pageSizes: [20, 50, 100]
    // The controller reads no page while it works or holds a write; a held
    // or running write is no page read: the bar keeps its figures and says
    // why its pages wait.
    busy: controller.busy && !controller.pending
    lockReason: controller.pending ? "Sayfalar, bekleyen katalog işleminin sonucu netleşince değiştirilebilir." : ""
    // The figures are a preview's answer.
    read: plan.kind !== undefined && plan.kind !== null
    onPageRequested: number => controller.planPage(number)
    onPageSizeRequested: size => {
        controller.setPageSize(size)
        controller.planPage(1)
    }
}
